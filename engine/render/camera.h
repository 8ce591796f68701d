#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>

#include "engine/core/component.h"
#include "engine/physics/physics.h"  // RaycastHit: what a pixel's ray meets
#include "engine/physics/shapes.h"   // Ray: a pixel's ray goes straight into a ray cast
#include "engine/render/color.h"

namespace engine {

class Engine;

// Sees along its transform's forward (+z) with +y up and +x right, over the whole screen;
// the aspect comes from the engine's screen size. Screen points are pixels, origin
// bottom-left, y up, as input reports them.
//
// Matrices follow the same left-handed axes: view space looks along +z, and the projection
// maps view depths near .. far to clip depths -1 .. 1 (OpenGL's range), x right, y up.
class Camera final : public ComponentOf<Camera> {
 public:
  // The first enabled camera on an active object tagged "MainCamera", else the first
  // enabled camera on an active object, else none.
  static Camera* main(Engine& engine);

  float fieldOfView() const { return fieldOfView_; }  // vertical, degrees
  void setFieldOfView(float degrees);                 // kept within 1 .. 179
  float nearClip() const { return near_; }
  float farClip() const { return far_; }
  void setClipPlanes(float nearClip, float farClip);
  bool orthographic() const { return orthographic_; }
  void setOrthographic(bool orthographic) { orthographic_ = orthographic; }
  float orthographicSize() const { return orthographicSize_; }  // half the view's height, world units
  void setOrthographicSize(float halfHeight) { orthographicSize_ = halfHeight; }
  const Color& backgroundColor() const { return background_; }
  void setBackgroundColor(const Color& color) { background_ = color; }

  // Width over height of the screen; 1 for a camera outside a running engine.
  float aspect() const;
  glm::mat4 viewMatrix() const;
  glm::mat4 projectionMatrix() const;

  // From the near plane through the pixel.
  Ray screenPointToRay(glm::vec2 pixel) const;
  // Pixel x, y, and z the distance in front of the camera along its forward.
  glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
  // The inverse: `screen.z` is the distance in front of the camera along its forward.
  glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;

 private:
  glm::vec2 screenSize() const;
  // The pixel's points on the near and far planes, in view space.
  void unproject(glm::vec2 pixel, glm::vec3& nearPoint, glm::vec3& farPoint) const;

  float fieldOfView_ = 60;
  float near_ = 0.3f;
  float far_ = 1000;
  bool orthographic_ = false;
  float orthographicSize_ = 5;
  Color background_{0.19f, 0.3f, 0.47f, 1};
};

// What the main camera sees first at the screen point `pixel` among the colliders on `layers`, as a finger there
// touches it; nullopt without a main camera or when the ray meets nothing.
std::optional<RaycastHit> SeenAt(Engine& engine, glm::vec2 pixel, std::uint32_t layers);

}  // namespace engine
