#pragma once
#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Transform;
}

namespace jamless {

// Tap zoom: a primary press on the floor glides the main camera close to it and shows a hand marker sinking into the
// spot; a secondary press anywhere on the map glides it back to the overview. Only while the level is played and
// the pointer is off the interface.
class ClickAndDrag : public engine::ComponentOf<ClickAndDrag> {
 public:
  static constexpr float kCameraSeconds = 1;
  static constexpr float kHandSeconds = 0.5f;

  engine::Ref<engine::Transform> hand;
  std::uint32_t layerMask = 0xffffffffu;
  // Only the height of the close view is used: the camera comes down over the spot pressed.
  glm::vec3 zoomInPosition{0, 200.1f, 0};
  glm::vec3 zoomOutPosition{331, 609.4f, 283};

  void onFrame() override;
  void zoomIn();
  void zoomOut();
};

}  // namespace jamless
