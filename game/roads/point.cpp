/*
 * Lets an active point watch its lane: each physics step casts a ray along it and records the car
 * met there, or clears the record when the ray meets nothing. Inactive points ask for no step.
 */
#include "game/roads/point.h"

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/spline/spline_follower.h"
#include "game/roads/network_lookup.h"
#include "game/roads/ray_target.h"

namespace jamless {

namespace {

constexpr float kRayBehind = 6;
constexpr float kRayLength = 10;

}  // namespace

void Point::setActive(bool active) {
  isActive_ = active;
  setHookWanted(kPhysicsStepHook, active);
}

void Point::onStart() {
  // Settles the hook for points on which `setActive` was never called.
  setHookWanted(kPhysicsStepHook, isActive_);
  if (isStartUpScene(*engine())) return;
  fillSpawnerLists(*engine(), spawners, choiceBySpawner);
}

void Point::onPhysicsStep() { watchLane(); }

void Point::watchLane() {
  const glm::vec3 ahead = transform().forward();
  engine::RaycastHit hit;
  // The ray starts 6 behind the point and runs 10, so it ends 4 ahead and also covers the point
  // itself.
  if (!engine()->physics().raycast(transform().position() - kRayBehind * ahead, ahead, hit, kRayLength, layerMask)) {
    laneCarAtPoint = false;
    lastCarSeen = nullptr;
    return;
  }
  if (!hit.object || rayTargetOf(hit) != RayTargetKind::carBody) return;
  const auto* follower = hit.object->getComponent<engine::SplineFollower>();
  if (!follower) return;
  if (follower->spline.get() == spline.get()) laneCarAtPoint = true;
  engine::GameObject* root = hit.collider ? hit.collider->gameObject().parent() : nullptr;
  lastCarSeen = root ? &root->transform() : nullptr;
}

}  // namespace jamless
