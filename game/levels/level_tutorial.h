#pragma once
#include <array>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace jamless {

// The tutorial a level teaches, as its template carries it (the "tutorial" of its description): the name it is
// recorded under once done and its steps in order. An inactive one is no tutorial: the level plays without it.
class LevelTutorial : public engine::ComponentOf<LevelTutorial> {
 public:
  // The names a tutorial is recorded under, which the build menu reads too: "Light" and "CrossWalk" open the
  // purchase of one more light or crosswalk on later levels.
  static constexpr std::array<std::string_view, 3> kNames = {"Path", "Light", "CrossWalk"};

  enum class StepKind { path, light, crosswalk };
  struct Step {
    StepKind kind = StepKind::path;
    // A path step: the course of the road to draw, on the ground, from its first point to its last.
    std::vector<glm::vec3> course;
    // A light or crosswalk step: the sites it switches on, in teaching order.
    std::vector<engine::Ref<engine::GameObject>> sites;
  };

  std::string name;
  std::vector<Step> steps;
};

}  // namespace jamless
