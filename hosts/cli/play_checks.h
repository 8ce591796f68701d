#pragma once

#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace jamless::cli {

// The impossible states a game in play shows at the end of a frame, each named in a sentence that stays the same
// from frame to frame (so a run can record the first frame of each): a car's place or speed that is not a number,
// and a count below zero (the traffic controller's cars and angry cars, the roads the player may still draw).
std::vector<std::string> ImpossibleStates(const engine::Engine& engine);

}  // namespace jamless::cli
