#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/shapes.h"

namespace engine {

class GameObject;
class Physics;
struct RaycastHit;

inline constexpr std::uint32_t kAllLayers = 0xffffffffu;
// The mask bit of layer 0 to 31; other numbers have none, so their colliders meet no query.
constexpr std::uint32_t layerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

// Position, rotation and lossy scale of a transform in the world.
struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};

  glm::vec3 apply(const glm::vec3& local) const { return position + rotation * (scale * local); }
  bool operator==(const Pose&) const = default;
};

// A solid that rays meet and trigger volumes report. It takes part while it is enabled and its object is
// active; its layer is its object's layer. Its world shape follows the transform as of the last sync (the
// physics step syncs every collider; Physics::syncTransforms does it on demand); a changed shape setting
// applies at once.
class Collider : public Component {
 public:
  Collider() = default;
  Collider(const Collider& other);
  ~Collider() override;

  // Rays meet triggers too; a trigger also reports the colliders that come into it and leave it. A change
  // counts from the next physics step on.
  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger);
  // The layers of the colliders it may pair with in trigger events (all, at first); a trigger that cares for a
  // few layers only is spared the others. Rays are not affected. A change counts from the next physics step on.
  std::uint32_t contactLayers() const { return contactLayers_; }
  void setContactLayers(std::uint32_t layers);

  int layer() const;
  // As of the last sync; the bounds are kept by the physics, and read as an empty box while it takes no part.
  Aabb bounds() const;
  const Volume& volume() const { return volume_; }
  // What hits on this collider report: the nearest object, this one or an ancestor, with an enabled
  // PhysicsBody, else this collider's own object.
  GameObject& hitObject() const;

  // This collider alone, whatever its layer; false while it takes no part in physics.
  bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
               float maxDistance = std::numeric_limits<float>::infinity());

  void onEnable() final;
  void onDisable() final;

 protected:
  // Sets volume_, and the world bounds, for the pose.
  virtual void rebuild(const Pose& pose, Aabb& bounds) = 0;
  // Where a ray from outside meets the surface; the volume's surface unless a shape says otherwise.
  virtual std::optional<SurfaceHit> intersect(const Ray& ray) const { return engine::raycast(ray, volume_); }
  // Applies a changed setting now.
  void shapeChanged();

  // What the last full rebuild made of the rotation and scale it had, for a shape that a move alone only shifts
  // while they stay (a box on a straight path). It and the volume each start a cache line, so that such a move
  // reads and writes two lines besides the first.
  struct Turned {
    glm::quat rotation;
    glm::vec3 scale;
    glm::vec3 offset;  // of the centre from the transform's position
    glm::vec3 extent;
  };
  alignas(64) std::optional<Turned> turned_;
  alignas(64) Volume volume_;

 private:
  friend class Physics;
  // Rebuilds the shape for the transform's pose now, and the bounds with it.
  void refresh(Aabb& bounds);
  RaycastHit hitAt(const Ray& ray, const SurfaceHit& surface);

  bool isTrigger_ = false;
  std::uint32_t contactLayers_ = kAllLayers;
  Physics* physics_ = nullptr;  // set while registered
  std::uint32_t slot_ = 0;
};

// Marks the object that stands for all colliders below it: a hit on any of them reports this object, and
// its components hear their trigger events.
class PhysicsBody final : public ComponentOf<PhysicsBody> {
 public:
  // A body that comes or goes may join or part the colliders below it, so the next trigger step looks at them
  // again. (A body on an inactive object changes its flag without a call, but no collider below it takes part
  // then.)
  void onEnable() override { changed(); }
  void onDisable() override { changed(); }

 private:
  void changed();
};

class BoxCollider final : public ComponentOf<BoxCollider, Collider> {
 public:
  const glm::vec3& center() const { return center_; }
  void setCenter(const glm::vec3& center);
  const glm::vec3& size() const { return size_; }
  void setSize(const glm::vec3& size);

 protected:
  void rebuild(const Pose& pose, Aabb& bounds) override;

 private:
  glm::vec3 center_{0.0f};
  glm::vec3 size_{1.0f};
};

class SphereCollider final : public ComponentOf<SphereCollider, Collider> {
 public:
  const glm::vec3& center() const { return center_; }
  void setCenter(const glm::vec3& center);
  float radius() const { return radius_; }
  void setRadius(float radius);

 protected:
  void rebuild(const Pose& pose, Aabb& bounds) override;

 private:
  glm::vec3 center_{0.0f};
  float radius_ = 0.5f;
};

// Height is end to end, caps included, along local axis 0 (x), 1 (y) or 2 (z).
class CapsuleCollider final : public ComponentOf<CapsuleCollider, Collider> {
 public:
  const glm::vec3& center() const { return center_; }
  void setCenter(const glm::vec3& center);
  float radius() const { return radius_; }
  void setRadius(float radius);
  float height() const { return height_; }
  void setHeight(float height);
  int axis() const { return axis_; }
  // Any other number keeps the y axis and says so in the log.
  void setAxis(int axis);

 protected:
  void rebuild(const Pose& pose, Aabb& bounds) override;

 private:
  glm::vec3 center_{0.0f};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int axis_ = 1;
};

// Triangles in local space; rays meet their front faces only (see raycast in shapes.h for the winding).
// Trigger overlaps treat the mesh as the oriented box around its vertices.
class MeshCollider final : public ComponentOf<MeshCollider, Collider> {
 public:
  // Three indices a triangle. Triangles with an index past the vertices, and a trailing incomplete one, are
  // left out with a line in the log.
  void setMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> triangles);
  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& triangles() const { return triangles_; }

 protected:
  void rebuild(const Pose& pose, Aabb& bounds) override;
  std::optional<SurfaceHit> intersect(const Ray& ray) const override;

 private:
  std::vector<glm::vec3> vertices_;
  std::vector<std::uint32_t> triangles_;
  Aabb localBounds_{glm::vec3(std::numeric_limits<float>::infinity()),
                    glm::vec3(-std::numeric_limits<float>::infinity())};
  // World vertices and their bounds for the pose they were made for.
  std::vector<glm::vec3> world_;
  Aabb worldBounds_;
  Pose worldPose_;
  bool worldStale_ = true;
  bool mirrored_ = false;  // an odd number of negative scale factors turns the winding over
};

}  // namespace engine
