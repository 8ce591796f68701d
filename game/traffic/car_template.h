#pragma once
#include <memory>

#include "engine/core/game_object.h"
#include "game/roads/layers.h"

namespace jamless {

// The car: a root that the spline follower moves, marked as the body its hits report, with two bodies beside the
// centre line (`rightBody` for the road's forward direction, `leftBody` turned round for the backward one), each
// carrying its painted mesh and the collider other cars' rays meet; the passing trigger; the mood signs above it
// and the breakdown/accident sign.
std::unique_ptr<engine::Template> buildCarTemplate();

}  // namespace jamless
