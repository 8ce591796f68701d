/*
 * Turns camera settings and the object's pose into view and projection matrices, and uses their
 * inverses to get from pixels back to the world. Both pixel-to-world methods start from the same
 * unprojected points on the near and far planes in view space. Nothing is cached, so each call
 * sees the current pose, settings and screen size.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/maths.h"
#include "engine/input/input.h"

namespace engine {

Camera* Camera::main(Engine& engine) {
  Camera* first = nullptr;
  for (Camera* camera : engine.findAll<Camera>()) {
    if (!camera->enabled()) continue;
    // A tagged camera ends the search at once, while an untagged one is only remembered in case no
    // tagged one follows.
    if (camera->gameObject().compareTag("MainCamera")) return camera;
    if (!first) first = camera;
  }
  return first;
}

void Camera::setFieldOfView(float degrees) { fieldOfView_ = std::clamp(degrees, 1.0f, 179.0f); }

// Planes at or behind the eye, or crossed, would make the projection singular.
void Camera::setClipPlanes(float nearClip, float farClip) {
  near_ = std::max(nearClip, 1e-4f);
  // Uses the near plane as already clamped, so the order matters: planes of 0 and 0 become 0.0001
  // and 0.0011.
  far_ = std::max(farClip, near_ + 1e-3f);
}

glm::vec2 Camera::screenSize() const {
  Engine* running = engine();
  return running ? running->input().screenSize() : glm::vec2(1);
}

float Camera::aspect() const {
  const glm::vec2 size = screenSize();
  return size.x / size.y;
}

glm::mat4 Camera::viewMatrix() const {
  // The object's scale is left out, so view depths stay in world units.
  const glm::mat4 pose = glm::translate(glm::mat4(1), transform().position()) * glm::mat4_cast(transform().rotation());
  return glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix() const {
  if (orthographic_) {
    const float halfWidth = orthographicSize_ * aspect();
    return glm::orthoLH_NO(-halfWidth, halfWidth, -orthographicSize_, orthographicSize_, near_, far_);
  }
  return maths::perspective(glm::radians(fieldOfView_), aspect(), near_, far_);
}

void Camera::unproject(glm::vec2 pixel, glm::vec3& nearPoint, glm::vec3& farPoint) const {
  // Maps the screen to -1 .. 1 on both axes: x = 600 on a screen 800 wide becomes 0.5.
  const glm::vec2 ndc = pixel / screenSize() * 2.0f - 1.0f;
  const glm::mat4 clipToView = glm::inverse(projectionMatrix());
  const glm::vec4 atNear = clipToView * glm::vec4(ndc, -1, 1);
  const glm::vec4 atFar = clipToView * glm::vec4(ndc, 1, 1);
  // Undoes the perspective divide; w is 1 for an orthographic camera, so one path serves both.
  nearPoint = glm::vec3(atNear) / atNear.w;
  farPoint = glm::vec3(atFar) / atFar.w;
}

Ray Camera::screenPointToRay(glm::vec2 pixel) const {
  glm::vec3 nearPoint;
  glm::vec3 farPoint;
  unproject(pixel, nearPoint, farPoint);
  const glm::mat4 viewToWorld = glm::inverse(viewMatrix());
  const glm::vec3 origin = viewToWorld * glm::vec4(nearPoint, 1);
  const glm::vec3 through = viewToWorld * glm::vec4(farPoint, 1);
  return {origin, glm::normalize(through - origin)};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
  const glm::vec4 view = viewMatrix() * glm::vec4(world, 1);
  const glm::vec4 clip = projectionMatrix() * view;
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  // z is the view depth rather than the clip depth, so a point behind the camera has a negative z.
  return {(ndc + 1.0f) * 0.5f * screenSize(), view.z};
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
  glm::vec3 nearPoint;
  glm::vec3 farPoint;
  unproject(glm::vec2(screen), nearPoint, farPoint);
  // Both planes lie across the view, so the depth picks the point between them.
  const float t = (screen.z - nearPoint.z) / (farPoint.z - nearPoint.z);
  // t is not clamped, so a depth outside the clip planes continues along the pixel's line.
  const glm::vec3 view = glm::mix(nearPoint, farPoint, t);
  return glm::inverse(viewMatrix()) * glm::vec4(view, 1);
}

std::optional<RaycastHit> SeenAt(Engine& engine, glm::vec2 pixel, std::uint32_t layers) {
  const Camera* camera = Camera::main(engine);
  if (!camera) return std::nullopt;
  const Ray ray = camera->screenPointToRay(pixel);
  RaycastHit hit;
  // The cast has no length limit, so the far plane does not bound what can be touched.
  if (!engine.physics().raycast(ray.origin, ray.direction, hit, std::numeric_limits<float>::infinity(), layers) ||
      !hit.object)
    return std::nullopt;
  return hit;
}

}  // namespace engine
