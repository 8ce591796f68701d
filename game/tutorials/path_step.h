#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace jamless {

class TutorialManager;

// The tutorial step that teaches drawing: a hand walks the course of a road to draw, over a see-through guide,
// until the player puts a finger on the map. The drawing itself is the road drawing tool's, which the step's
// button switched on; a touch on the interface ends nothing.
class PathStep : public engine::ComponentOf<PathStep> {
 public:
  // The hand's speed along the course, world units a second.
  static constexpr float kHandSpeed = 40;

  std::vector<glm::vec3> course;
  engine::Ref<TutorialManager> manager;

  void onStart() override;
  void onFrame() override;

 private:
  engine::Ref<engine::GameObject> shown_;
  // The finger now down went down on the map, not on the interface.
  bool pressOnMap_ = false;
};

}  // namespace jamless
