#pragma once
#include "engine/core/component.h"
#include "engine/physics/colliders.h"

namespace jamless {

// Looks straight down on the running level from just high enough that its whole floor fits the screen, in portrait
// and in landscape, and follows the screen's shape when it changes. It only moves the camera on its own object.
class OverviewCamera : public engine::ComponentOf<OverviewCamera> {
 public:
  void onFrame() override;

 private:
  engine::Ref<engine::BoxCollider> floor_;
};

}  // namespace jamless
