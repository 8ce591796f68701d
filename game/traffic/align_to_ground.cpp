/*
 * Finds the ground under four wheels with downward rays, takes one up direction from the four
 * hits, then turns the body to it and drops it onto the ground.
 */
#include "game/traffic/align_to_ground.h"

#include <glm/gtx/quaternion.hpp>
#include <limits>

#include "engine/core/engine.h"

namespace jamless {

namespace {
constexpr glm::vec3 kDown(0, -1, 0);
constexpr glm::vec3 kUp(0, 1, 0);
}  // namespace

void AlignToGround::onFrame() {
  if (!OnDemand) Align();
}

void AlignToGround::Align() {
  engine::Physics& physics = engine()->physics();
  const auto groundUnder = [&](const engine::Ref<engine::Transform>& wheel, engine::RaycastHit& result) {
    // Starting one unit up lets a wheel sunk slightly into the ground still find its surface.
    return wheel &&
           physics.raycast(wheel->position() + kUp, kDown, result, std::numeric_limits<float>::infinity(), groundMask);
  };
  if (!groundUnder(backLeft, lr) || !groundUnder(backRight, rr) || !groundUnder(frontLeft, lf) ||
      !groundUnder(frontRight, rf))
    return;
  const glm::vec3 backLeftPoint = lr.point - kUp;
  const glm::vec3 backRightPoint = rr.point - kUp;
  const glm::vec3 frontLeftPoint = lf.point - kUp;
  const glm::vec3 frontRightPoint = rf.point - kUp;
  // Cross products round the closed loop of hits sum to twice its area along its normal: flat
  // wheels 2 by 4 apart give (0, 16, 0).
  const glm::vec3 normal = glm::cross(backRightPoint, backLeftPoint) + glm::cross(backLeftPoint, frontLeftPoint) +
                           glm::cross(frontLeftPoint, frontRightPoint) + glm::cross(frontRightPoint, backRightPoint);
  if (glm::dot(normal, normal) < 1e-12f) return;
  upDir = glm::normalize(normal);
  // Turn the body so that its up is upDir, keeping its heading as far as it can.
  engine::Transform& body = transform();
  body.setRotation(glm::rotation(body.up(), upDir) * body.rotation());
  // A miss here keeps the height, though the tilt is already applied.
  if (physics.raycast(body.position(), kDown, hit, std::numeric_limits<float>::infinity(), groundMask))
    body.setPosition(hit.point);
}

}  // namespace jamless
