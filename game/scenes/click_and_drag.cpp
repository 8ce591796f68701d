/*
 * Turns mouse presses into camera glides by casting the pointer into the scene and starting
 * tweens, which then run on without further work here. onFrame() decides whether a press counts
 * and hands it to zoomIn() or zoomOut().
 */
#include "game/scenes/click_and_drag.h"

#include <optional>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/widgets.h"
#include "game/session/game_session.h"

namespace jamless {

namespace {
// The spot pressed shows this far along x from where the close view centres.
constexpr float kFocusOffsetX = 50;
}  // namespace

void ClickAndDrag::onFrame() {
  engine::Engine& running = *engine();
  if (GameSession::Of(running).playerState != PlayerState::play || engine::pointerOverWidget(running)) return;
  if (running.input().mouseButtonDown(0)) zoomIn();
  if (running.input().mouseButtonDown(1)) zoomOut();
}

// Does nothing unless the object seen under the pointer is tagged "Floor" and there is a main
// camera. The hand is optional; the camera glides without it.
void ClickAndDrag::zoomIn() {
  const std::optional<engine::RaycastHit> hit = engine::SeenAt(*engine(), engine()->input().mousePosition(), layerMask);
  engine::Camera* camera = engine::Camera::main(*engine());
  if (!hit || !hit->object || hit->object->tag() != "Floor" || !camera) return;
  engine::Tweens& tweens = engine()->tweens();
  if (hand) {
    hand->setPosition(hit->point);
    // The hand is shown again on each press, because the end of the previous sink hid it.
    hand->gameObject().setActive(true);
    // The callback holds its own reference and tests it, as the marker may be gone when the tween
    // ends.
    engine::Ref<engine::Transform> marker = hand;
    tweens.move(hand, hit->point - glm::vec3(0, 1, 0), kHandSeconds)
        .setEase(engine::Ease::OutQuart)
        .setLink(hand->gameObject())
        .onComplete([marker] {
          if (marker) marker->gameObject().setActive(false);
        });
  }
  tweens.move(camera->transform(), {hit->point.x + kFocusOffsetX, zoomInPosition.y, hit->point.z}, kCameraSeconds)
      .setEase(engine::Ease::OutQuart);
}

// Unlike zoomIn(), accepts a hit on an object with any tag, but still needs one under the pointer.
void ClickAndDrag::zoomOut() {
  engine::Camera* camera = engine::Camera::main(*engine());
  if (!camera || !engine::SeenAt(*engine(), engine()->input().mousePosition(), layerMask)) return;
  engine()->tweens().move(camera->transform(), zoomOutPosition, kCameraSeconds).setEase(engine::Ease::OutQuart);
}

}  // namespace jamless
