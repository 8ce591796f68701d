/*
 * Turns the first finger's movement into a world offset through remap(), keeps it between frames
 * and passes it to the callback on every frame.
 */
#include "game/scenes/drag.h"

#include <array>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace jamless {

// The table is indexed by the enum's value, so its rows must keep the order of Axis. For YX, (3,
// 7) becomes (7, 3, 0); a single axis uses screen x alone.
glm::vec3 Drag::remap(glm::vec2 screenDelta, Axis axis) {
  // The world component each screen component goes to, screen x first.
  static const std::array<std::vector<int>, 9> kTargets = {
      {{0}, {1}, {2}, {0, 1}, {0, 2}, {1, 2}, {1, 0}, {2, 0}, {2, 1}}};
  glm::vec3 world{0};
  const std::vector<int>& targets = kTargets[static_cast<std::size_t>(axis)];
  for (std::size_t i = 0; i < targets.size(); ++i) world[targets[i]] = screenDelta[static_cast<int>(i)];
  return world;
}

void Drag::onFrame() {
  if (const engine::Touch* touch = engine()->input().touch(0)) {
    if (touch->phase == engine::TouchPhase::Moved)
      offset_ = remap(touch->deltaPosition, axis) * sensitivity * engine()->time().deltaTime();
    else if (touch->phase == engine::TouchPhase::Ended)
      offset_ = glm::vec3(0);
  }
  if (onDrag) onDrag(offset_);
}

}  // namespace jamless
