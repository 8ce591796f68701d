#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/component.h"

namespace jamless {

// A hand that shows the player where to act: it walks its positions in order at its speed, then jumps back to the
// first and walks them again, for as long as it is shown.
class HandMarker : public engine::ComponentOf<HandMarker> {
 public:
  // World units a second.
  float moveSpeed = 2;

  // Starts the walk at the first of `positions` (world points); with one position the hand stays on it.
  void walk(std::vector<glm::vec3> positions);
  const std::vector<glm::vec3>& positions() const { return positions_; }

  void onFrame() override;

 private:
  static constexpr float kArrived = 0.001f;

  std::vector<glm::vec3> positions_;
  std::size_t next_ = 0;
};

}  // namespace jamless
