#pragma once
#include "engine/core/component.h"

namespace jamless {

// Walking settings a pedestrian template may carry for an animated walker; the crosswalk's pedestrians walk by
// their path tween instead, so nothing here moves on its own.
class AiWalk : public engine::ComponentOf<AiWalk> {
 public:
  bool isMove = false;
  engine::Ref<engine::Transform> target;
  engine::Ref<engine::Component> anim;  // the walker's tween animation
  float speed = 5;
};

}  // namespace jamless
