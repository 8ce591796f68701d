#pragma once
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "game/levels/level_manager.h"

namespace jamless {

// A camera height and the area its x and z may range over at that height.
struct CameraRange {
  float height = 0;
  glm::vec2 xRange{0};
  glm::vec2 zRange{0};
};

// The player's hold on the main camera: one finger pans, two fingers zoom between the close view and the overview,
// and a double tap jumps between them. The area the camera may cover widens or narrows with the zoom. Nothing moves
// while the level is not played, while the pointer is on the interface, or while a road is traced.
class CameraMovement : public engine::ComponentOf<CameraMovement> {
 public:
  static constexpr float kDoubleTapSeconds = 0.25f;

  bool isMovementActivated = true;
  bool isZoomInActivated = true;
  CameraRange minRange{200, {50, 400}, {0, 600}};
  CameraRange maxRange{500, {200, 400}, {50, 500}};
  // Layers the double tap's ray meets when it looks for the floor.
  std::uint32_t layerMask = 0xffffffffu;
  // Starts a level in the overview (the far end of the zoom) instead of the close view: the game scene frames the
  // whole floor first, as the player saw it on the main menu, and the pinch brings the camera closer.
  bool startsZoomedOut = false;
  // A drag moves the camera so that the ground follows the finger, along the camera's own screen axes; off, a drag
  // maps the screen's y to world x and its x to world -z, as a camera turned a quarter round about its view axis needs.
  bool groundFollowsFinger = false;
  // How far along x from the tapped ground point the double tap's close view centres: a tilted camera
  // looks at the spot from this far off; a camera looking straight down centres on it (0).
  float focusOffsetX = 50;

  // Whether the camera counts as showing the overview.
  bool zoomedOut() const { return zoomedOut_; }

  // Takes the level's limits and controls, starting again from its close view; a level without remote zoom
  // switches the controls off and leaves the camera where it is.
  void applyLevel(const CameraHandOver& level);

  // Brings the camera down to `height`, as far as the zoom reaches, along its view, so that the ground in the middle
  // of the view stays there, and starts the level's play there from now on; where the level allows no zoom, or the
  // camera is already that low, it stays.
  void comeDownTo(float height);

  void onStart() override { startInCloseView(); }
  void onEnable() override;
  void onFrame() override;

 private:
  void startInCloseView();
  void descend();
  void pan();
  void pinch();
  void zoom(float increment);
  void focus();
  void updateBounds(float range);
  glm::vec3 clamped(glm::vec3 position) const;
  // Whether the player may move the camera now.
  bool heldStill() const;

  bool zoomedOut_ = false;
  bool zooming_ = false;
  float zoomSensitivity_ = 0;
  float panSensitivity_ = 0;
  float dragSensitivity_ = 0;
  double lastPress_ = -1;
  float focusProgress_ = 1;  // 1: no focus move runs
  float startHeight_ = 0;    // where play starts when lower than the start of the zoom; 0: there
  glm::vec3 descent_{0};     // how far the start came down to it
  glm::vec2 lastPointer_{0};
  glm::vec3 focusTarget_{0};
  glm::vec2 xRange_{0}, zRange_{0};
};

}  // namespace jamless
