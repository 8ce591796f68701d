#pragma once
#include <functional>
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace jamless {

// Reports the first finger's drags as world offsets: the screen delta's x and y go to the world components its axis
// names, in that order ("YX": screen x to world y, screen y to world x), scaled by frame time.
class Drag : public engine::ComponentOf<Drag> {
 public:
  enum class Axis { X, Y, Z, XY, XZ, YZ, YX, ZX, ZY };

  Axis axis = Axis::XY;
  float sensitivity = 0.05f;
  // Called every frame with the latest offset; a finger that rests keeps reporting its last one until it lifts.
  std::function<void(glm::vec3)> onDrag;

  // The world offset a screen delta maps to under `axis`.
  static glm::vec3 remap(glm::vec2 screenDelta, Axis axis);

  void onFrame() override;

 private:
  glm::vec3 offset_{0};
};

}  // namespace jamless
