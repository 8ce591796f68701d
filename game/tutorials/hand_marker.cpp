/*
 * Moves its object at a steady speed through a list of points, one step a frame, and starts over
 * after the last; an empty list leaves it where it is.
 */
#include "game/tutorials/hand_marker.h"

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/transform.h"

namespace jamless {

void HandMarker::walk(std::vector<glm::vec3> positions) {
  positions_ = std::move(positions);
  next_ = 0;
  if (!positions_.empty()) transform().setPosition(positions_.front());
}

void HandMarker::onFrame() {
  if (positions_.empty()) return;
  const glm::vec3 at = transform().position();
  const glm::vec3 target = positions_[next_];
  const float step = moveSpeed * engine()->time().deltaTime();
  const float left = glm::distance(at, target);
  // A step that would overshoot lands on the target, which also keeps a distance of zero out of
  // the division.
  transform().setPosition(left <= step ? target : at + (target - at) * (step / left));
  if (glm::distance(transform().position(), target) >= kArrived) return;
  if (++next_ < positions_.size()) return;
  // Past the last position the walk starts over from the first.
  next_ = 0;
  transform().setPosition(positions_.front());
}

}  // namespace jamless
