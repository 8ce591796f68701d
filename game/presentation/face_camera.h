#pragma once
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace jamless {

// Keeps the object turned towards the camera, so a sign above a car reads from wherever the camera looks.
class FaceCamera : public engine::ComponentOf<FaceCamera> {
 public:
  // The main camera, else the first camera, at the time the object first shows.
  void onStart() override;
  void onFrame() override;

  engine::Ref<engine::Transform> camera;
};

}  // namespace jamless
