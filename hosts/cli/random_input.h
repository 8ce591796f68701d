#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "hosts/replay/input_script.h"

namespace jamless::cli {

// A player's input made up from `seed` for `seconds` of play on a `screen` of that size: one gesture after another
// with pauses between, each a draw from one of `roadPoints` (ground points x, z) to another, a tap on a road point
// or on the screen, a two-finger pinch or a one-finger pan. The same seed gives the same touches.
replay::InputScript RandomInput(const std::vector<glm::vec2>& roadPoints, glm::vec2 screen, double seconds,
                                std::uint64_t seed);

}  // namespace jamless::cli
