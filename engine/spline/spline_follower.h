#pragma once
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/spline/spline.h"

namespace engine {

// Moves its object along a spline at a speed in world units per second of game time,
// stopping at the ends. The object's rotation looks along the spline's forward tangent
// with the spline's normal as up, whichever way it travels.
class SplineFollower final : public ComponentOf<SplineFollower> {
 public:
  using Listener = std::function<void(double percent)>;

  SplineFollower() = default;
  // Listeners capture the original's owners, so a copy starts without any.
  SplineFollower(const SplineFollower& other);

  double percent() const { return percent_; }
  // Places the object at once, even while it does not follow.
  void setPercent(double percent);

  void onFrame() override;

  Ref<Spline> spline;
  float followSpeed = 0.0f;  // negative speeds move against `direction`
  Direction direction = Direction::Forward;
  bool follow = true;
  // Called once per arrival at the end (percent 1, moving forward) or the beginning (0, moving backward).
  std::vector<Listener> onEndReached;
  std::vector<Listener> onBeginReached;

 private:
  void place(const Spline& path);

  double percent_ = 0.0;
  // The rotation last made and what it was made from: along a straight stretch the spline's direction repeats bit
  // for bit, and the rotation with it.
  struct Facing {
    glm::vec3 tangent;
    glm::vec3 normal;
    glm::quat rotation;
  };
  std::optional<Facing> facing_;
};

}  // namespace engine
