/*
 * Advances a percent along a spline by speed times game time and poses the object there. Both
 * onFrame and setPercent end in place, which makes a new rotation only when tangent or normal
 * changed; listeners are told by onFrame alone, once the object has moved.
 */
#include "engine/spline/spline_follower.h"

#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {
namespace {

// Listeners may add or remove listeners, so they run from a copy.
void notify(std::vector<SplineFollower::Listener> listeners, double percent) {
  for (const auto& listener : listeners) listener(percent);
}

}  // namespace

SplineFollower::SplineFollower(const SplineFollower& other)
    : ComponentOf(other),
      spline(other.spline),
      followSpeed(other.followSpeed),
      direction(other.direction),
      follow(other.follow),
      percent_(other.percent_) {}

void SplineFollower::setPercent(double percent) {
  percent_ = clampPercent(percent);
  if (const Spline* path = spline) place(*path);
}

void SplineFollower::onFrame() {
  const Spline* path = spline;
  if (!follow || !path) return;
  const float distance = followSpeed * engine()->time().deltaTime();
  const double before = percent_;
  percent_ = path->travel(before, distance, direction);
  place(*path);
  // A negative distance flips the sense: Backward at speed −5 moves forward.
  const bool forward = (direction == Direction::Forward) == (distance >= 0.0f);
  // Testing the percent before the move too makes this fire on arrival, not on each frame spent
  // resting at the end.
  if (forward && percent_ >= 1.0 && before < 1.0) notify(onEndReached, percent_);
  if (!forward && percent_ <= 0.0 && before > 0.0) notify(onBeginReached, percent_);
}

void SplineFollower::place(const Spline& path) {
  const SplineSample at = path.evaluate(percent_);
  if (!facing_ || std::memcmp(&facing_->tangent, &at.tangent, sizeof(glm::vec3)) != 0 ||
      std::memcmp(&facing_->normal, &at.normal, sizeof(glm::vec3)) != 0)
    facing_ = Facing{at.tangent, at.normal, lookRotation(at.tangent, at.normal)};
  transform().setPositionAndRotation(at.position, facing_->rotation);
}

}  // namespace engine
