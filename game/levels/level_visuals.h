#pragma once
#include "engine/core/game_object.h"

namespace jamless {

// Gives a built level its look, readable from above on a small screen: the floor, the buildings, the roads with
// their centre lines, the junction boxes and the spawn points get meshes, and the parts that the light and
// crosswalk sites switch (site markers, lamps, stripes, bridge) get their shape and place. Adds renderers only,
// never a collider, so the cars and the drawing tool meet the level as before.
void AddLevelVisuals(engine::GameObject& levelRoot);

}  // namespace jamless
