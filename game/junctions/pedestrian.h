#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/tween/tweens.h"

namespace jamless {

// Walks a pedestrian along its crosswalk's waypoints, over and over, a little to the side of them so that a group
// does not walk in single file.
class Pedestrian : public engine::ComponentOf<Pedestrian> {
 public:
  std::vector<engine::Ref<engine::Transform>> path;
  int direction = 1;  // 1 walks the path in order, -1 in reverse
  glm::vec3 offset{0.0f};
  float lapSeconds = 1;
  engine::Tween tween;
  std::vector<glm::vec3> pathPositions;

  int count() const { return static_cast<int>(path.size()) - 1; }

  void onStart() override;
  // Starts the walk over with a new offset and lap time.
  void restartWalk();
};

}  // namespace jamless
