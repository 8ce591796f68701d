#pragma once
#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"

namespace jamless {

// Tilts a body to the ground under its four wheels and sets it down on the ground below it.
class AlignToGround : public engine::ComponentOf<AlignToGround> {
 public:
  bool OnDemand = false;
  std::uint32_t groundMask = engine::kAllLayers;
  engine::Ref<engine::Transform> backLeft;
  engine::Ref<engine::Transform> backRight;
  engine::Ref<engine::Transform> frontLeft;
  engine::Ref<engine::Transform> frontRight;
  engine::RaycastHit lr;
  engine::RaycastHit rr;
  engine::RaycastHit lf;
  engine::RaycastHit rf;
  engine::RaycastHit hit;
  glm::vec3 upDir{0, 1, 0};

  void onFrame() override;
  // One alignment; a missing wheel or a wheel over no ground leaves the body as it is.
  void Align();
};

}  // namespace jamless
