#pragma once
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/building/build_menu.h"

namespace engine {
class Engine;
}

namespace jamless {

// A place the build menu can switch something on, as tools and hosts report it.
struct BuildSite {
  BuildKind kind = BuildKind::light;  // light or crosswalk
  std::string place;                  // the junction of a light, the road a crosswalk crosses
  glm::vec2 world{0};                 // the ground point (x, z) a player taps
  bool on = false;                    // the light placed, the bridge built
  std::optional<float> greenSeconds;  // a light's green time
};

// Every light site and crosswalk site of the running level, lights first, each in creation order.
std::vector<BuildSite> BuildSites(const engine::Engine& engine);

}  // namespace jamless
