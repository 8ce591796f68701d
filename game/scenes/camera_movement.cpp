#include "game/scenes/camera_movement.h"

#include <algorithm>
#include <limits>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/widgets.h"
#include "game/services/camera_speed.h"
#include "game/session/game_session.h"

namespace jamless {

namespace {
constexpr float kPinchScale = 0.01f;
}  // namespace

void CameraMovement::applyLevel(const CameraHandOver& level) {
  minRange = {level.minHeight, level.minXRange, level.minZRange};
  maxRange = {level.maxHeight, level.maxXRange, level.maxZRange};
  isMovementActivated = level.isMovementActivated;
  isZoomInActivated = level.isZoomInActivated;
  setEnabled(level.enabled);
  if (level.enabled) startInCloseView();
}

void CameraMovement::onEnable() {
  // A press that began while the camera was off is not a drag of the camera.
  dragSensitivity_ = 0;
}

void CameraMovement::startInCloseView() {
  focusProgress_ = 1;
  zoomSensitivity_ = (maxRange.height - minRange.height) / 5;
  zoomedOut_ = startsZoomedOut;
  const CameraRange& start = startsZoomedOut ? maxRange : minRange;
  // From the spot the last start came down from, so that starting again comes down as far, no farther.
  const glm::vec3 at = transform().position() - descent_;
  descent_ = glm::vec3(0);
  xRange_ = start.xRange;
  zRange_ = start.zRange;
  focusTarget_ = startsZoomedOut ? clamped({at.x, start.height, at.z}) : glm::vec3{at.x, start.height, at.z};
  transform().setPosition(focusTarget_);
  panSensitivity_ = 0.5f * start.height;
  descend();
}

void CameraMovement::onFrame() {
  if (focusProgress_ < 1) {
    focusProgress_ += kGlideSpeed.Get(*engine()) * engine()->time().deltaTime();
    const float fraction = std::clamp(focusProgress_, 0.0f, 1.0f);
    transform().setPosition(glm::mix(transform().position(), focusTarget_, fraction));
    return;
  }
  if (engine()->input().touchCount() < 2) {
    pan();
  } else if (isZoomInActivated) {
    pinch();
  }
}

bool CameraMovement::heldStill() const {
  const GameSession& session = GameSession::Of(*engine());
  return session.playerState != PlayerState::play || session.tracingRoad || engine::pointerOverWidget(*engine());
}

void CameraMovement::pan() {
  const engine::Input& input = engine()->input();
  const glm::vec2 pointer = input.mousePosition();
  if (input.mouseButtonDown(0)) {
    zooming_ = false;
    dragSensitivity_ = panSensitivity_;
    lastPointer_ = pointer;
    const double now = engine()->time().timeSinceLevelLoad();
    if (now - lastPress_ < kDoubleTapSeconds) {
      dragSensitivity_ = 0;
      if (isZoomInActivated) focus();
    }
    lastPress_ = now;
  }
  // Only a held press moves the camera, and a new press starts afresh above: the search for a widget under the
  // pointer, which walks every widget on the screen, waits for one.
  if (input.mouseButton(0) && heldStill()) {
    lastPointer_ = pointer;
    dragSensitivity_ = 0;
  }
  if (!input.mouseButton(0) || dragSensitivity_ == 0) return;
  if (zooming_) {
    lastPointer_ = pointer;
    zooming_ = false;
  }
  // Both axes by the width, so that a drag moves the camera as far whichever way it goes.
  const glm::vec2 moved = (pointer - lastPointer_) * dragSensitivity_ / input.screenWidth();
  const glm::vec3 at = transform().position();
  glm::vec3 to{at.x + moved.y, at.y, at.z - moved.x};
  if (const auto* camera = gameObject().getComponent<engine::Camera>(); groundFollowsFinger && camera) {
    // The ground point under the finger stays under it, whatever the camera's tilt: the camera moves by the ground
    // between the rays through the last and the new pointer.
    const auto ground = [camera](glm::vec2 screen) {
      const engine::Ray ray = camera->screenPointToRay(screen);
      return ray.origin - ray.direction * (ray.origin.y / std::min(ray.direction.y, -1e-3f));
    };
    const glm::vec3 shift = ground(lastPointer_) - ground(pointer);
    to = {at.x + shift.x, at.y, at.z + shift.z};
  }
  if (isMovementActivated) transform().setPosition(clamped(to));
  lastPointer_ = pointer;
}

void CameraMovement::pinch() {
  zooming_ = true;
  const engine::Touch& first = *engine()->input().touch(0);
  const engine::Touch& second = *engine()->input().touch(1);
  const float before = glm::distance(first.position - first.deltaPosition, second.position - second.deltaPosition);
  const float now = glm::distance(first.position, second.position);
  zoom(zoomSensitivity_ * (now - before) * kPinchScale * kZoomSpeed.Get(*engine()));
}

void CameraMovement::zoom(float increment) {
  const glm::vec3 at = transform().position();
  const float height = std::clamp(at.y - increment, minRange.height, maxRange.height);
  const float span = maxRange.height - minRange.height;
  const float range = span > 0 ? (height - minRange.height) / span : 0;
  // Between the two marks the view keeps the state it had, so a small pinch back does not flip it.
  if (range < 0.1f) zoomedOut_ = false;
  if (range > 0.9f) zoomedOut_ = true;
  updateBounds(range);
  panSensitivity_ = 0.5f * height;
  transform().setPosition(clamped({at.x, height, at.z}));
}

void CameraMovement::comeDownTo(float height) {
  startHeight_ = height;
  descend();
}

void CameraMovement::descend() {
  const float drop = transform().position().y - startHeight_;
  if (!isZoomInActivated || startHeight_ <= 0 || drop <= 0) return;
  const glm::vec3 ahead = transform().forward();
  const glm::vec3 from = transform().position();
  transform().setPosition(from + ahead * (drop / std::max(-ahead.y, 0.1f)));
  zoom(0);  // keeps the height and the place within the limits, and the pan's reach to the height
  descent_ = transform().position() - from;
}

void CameraMovement::focus() {
  glm::vec3 target;
  if (zoomedOut_) {
    const auto* camera = gameObject().getComponent<engine::Camera>();
    if (!camera) return;
    const engine::Ray ray = camera->screenPointToRay(engine()->input().mousePosition());
    engine::RaycastHit hit;
    if (!engine()->physics().raycast(ray.origin, ray.direction, hit, std::numeric_limits<float>::infinity(),
                                     layerMask) ||
        !hit.object || hit.object->tag() != "Floor")
      return;
    zoomedOut_ = false;
    updateBounds(0);
    // A tilted camera stands back from the spot so as to look at it.
    const glm::vec3 ahead = transform().forward();
    const glm::vec3 back = ahead * ((minRange.height - hit.point.y) / std::max(-ahead.y, 0.1f));
    target = {hit.point.x + focusOffsetX - back.x, minRange.height, hit.point.z - back.z};
  } else {
    zoomedOut_ = true;
    updateBounds(1);
    const glm::vec3 at = transform().position();
    target = {at.x, maxRange.height, at.z};
  }
  focusProgress_ = 0;
  focusTarget_ = clamped(target);
  panSensitivity_ = 0.5f * focusTarget_.y;
}

void CameraMovement::updateBounds(float range) {
  const float t = std::clamp(range, 0.0f, 1.0f);
  xRange_ = glm::mix(minRange.xRange, maxRange.xRange, t);
  zRange_ = glm::mix(minRange.zRange, maxRange.zRange, t);
}

// Limits written the wrong way round still bound the camera instead of leaving the clamp undefined.
float clampedTo(float value, glm::vec2 range) {
  return std::clamp(value, std::min(range.x, range.y), std::max(range.x, range.y));
}

glm::vec3 CameraMovement::clamped(glm::vec3 position) const {
  return {clampedTo(position.x, xRange_), position.y, clampedTo(position.z, zRange_)};
}

}  // namespace jamless
