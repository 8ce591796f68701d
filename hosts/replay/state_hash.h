#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace jamless::replay {

// A digest of every car's place and state in creation order, exact to the bit: two runs that agree on it played
// the same game.
std::string StateHash(const engine::Engine& engine);

}  // namespace jamless::replay
