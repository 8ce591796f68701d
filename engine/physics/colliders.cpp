/*
 * Turns collider settings into world-space volumes and bounds, and answers rays against a single
 * collider. Enabling registers a collider with the physics, which then asks for a refresh; that
 * reads the transform's pose and calls the shape's rebuild to fill the volume and the bounds,
 * which live in the physics' own entry. Setters store their value first and then ask for the same
 * refresh, which does nothing while the collider is unregistered, as registering rebuilds anyway.
 * The physics pointer is the sign of being registered, and the slot means something only while it
 * is set.
 */
#include "engine/physics/colliders.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <typeinfo>
#include <utility>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/services/log.h"

namespace engine {

namespace {

void logLine(const Component& component, std::string text) {
  if (Engine* engine = component.engine()) engine->log().line(std::move(text));
}

}  // namespace

// A copy is a new collider: it registers when it becomes enabled.
Collider::Collider(const Collider& other)
    : Component(other),
      turned_(other.turned_),
      volume_(other.volume_),
      isTrigger_(other.isTrigger_),
      contactLayers_(other.contactLayers_) {}

// The physics keeps its own copy of the flag for the trigger step, so a change must be passed on.
// An equal value returns early, which spares the pairs of this collider a new look.
void Collider::setTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  if (physics_) physics_->pairingChanged(*this);
}

void Collider::setContactLayers(std::uint32_t layers) {
  if (layers == contactLayers_) return;
  contactLayers_ = layers;
  if (physics_) physics_->pairingChanged(*this);
}

// The derived shape is already destroyed here, so contacts end without exit events. After
// onDisable the pointer is null and nothing is left to do.
Collider::~Collider() {
  if (physics_) physics_->remove(*this, false);
}

int Collider::layer() const { return gameObject().layer(); }

Aabb Collider::bounds() const {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  return physics_ ? physics_->entries_[slot_].bounds : Aabb{glm::vec3(kInfinity), glm::vec3(-kInfinity)};
}

// Walks up from the collider's own object, passing objects whose body is disabled. A wheel under a
// car whose root has the enabled body reports the car; with that body disabled it reports the
// wheel.
GameObject& Collider::hitObject() const {
  for (GameObject* at = &gameObject(); at; at = at->parent()) {
    // The first body of each object, as getComponent finds it; PhysicsBody is final, so its exact type tells it
    // without the class-tree walk of a dynamic_cast on every component.
    const auto& components = at->components();
    const auto body = std::find_if(components.begin(), components.end(), [](const auto& owned) {
      const Component& component = *owned;
      return typeid(component) == typeid(PhysicsBody);
    });
    if (body != components.end() && (*body)->enabled()) return *at;
  }
  return gameObject();
}

bool Collider::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance) {
  // Written as a negated comparison so that a NaN distance is refused along with zero and negative
  // ones.
  if (!physics_ || !(maxDistance > 0.0f)) return false;
  const std::optional<Ray> ray = Ray::from(origin, direction);
  if (!ray) return false;
  const std::optional<SurfaceHit> surface = intersect(*ray);
  if (!surface || surface->distance > maxDistance) return false;
  hit = hitAt(*ray, *surface);
  return true;
}

void Collider::onEnable() {
  if (Engine* engine = this->engine()) engine->physics().add(*this);
}

void Collider::onDisable() {
  if (physics_) physics_->remove(*this, true);
}

void Collider::refresh(Aabb& bounds) {
  Pose pose;
  transform().worldPose(pose.position, pose.rotation, pose.scale);
  rebuild(pose, bounds);
}

// While unregistered the new setting just waits in its field, because Physics::add refreshes the
// collider when it is enabled.
void Collider::shapeChanged() {
  if (physics_) physics_->refresh(*this);
}

RaycastHit Collider::hitAt(const Ray& ray, const SurfaceHit& surface) {
  return {ray.at(surface.distance), surface.distance, surface.normal, this, &hitObject()};
}

void PhysicsBody::changed() {
  if (Engine* engine = this->engine()) engine->physics().bodyChanged(transform());
}

// ---- shapes ----------------------------------------------------------------------

void BoxCollider::setCenter(const glm::vec3& center) {
  center_ = center;
  // The cached offset was made from the old centre. Rebuild compares only rotation and scale, so
  // without the reset it would keep using that offset.
  turned_.reset();
  shapeChanged();
}

void BoxCollider::setSize(const glm::vec3& size) {
  size_ = size;
  turned_.reset();
  shapeChanged();
}

void BoxCollider::rebuild(const Pose& pose, Aabb& bounds) {
  // Compared bit for bit, so that the shifted box is the very box a full rebuild would make.
  const bool same = turned_ && std::memcmp(&turned_->rotation, &pose.rotation, sizeof(glm::quat)) == 0 &&
                    std::memcmp(&turned_->scale, &pose.scale, sizeof(glm::vec3)) == 0;
  if (!same) {
    volume_.kind = Volume::Kind::Box;
    volume_.box.axes = glm::mat3_cast(pose.rotation);
    // The absolute value keeps a mirrored box positive: size 2 at scale -3 gives a half size of 3.
    volume_.box.halfSize = glm::abs(size_ * pose.scale) * 0.5f;
    turned_ = Turned{pose.rotation, pose.scale, pose.rotation * (pose.scale * center_), volume_.box.extent()};
  }
  // A pure move comes straight here: the centre is the position plus the rotated, scaled offset,
  // and the extent is reused.
  volume_.box.center = pose.position + turned_->offset;
  bounds = {volume_.box.center - turned_->extent, volume_.box.center + turned_->extent};
}

void SphereCollider::setCenter(const glm::vec3& center) {
  center_ = center;
  shapeChanged();
}

void SphereCollider::setRadius(float radius) {
  radius_ = radius;
  shapeChanged();
}

// A sphere is stored as a capsule whose two ends coincide. The largest scale factor sets the
// radius, so 0.5 at scale (1, -2, 3) becomes 1.5.
void SphereCollider::rebuild(const Pose& pose, Aabb& bounds) {
  const glm::vec3 scale = glm::abs(pose.scale);
  const glm::vec3 center = pose.apply(center_);
  volume_.kind = Volume::Kind::Capsule;
  volume_.capsule = {center, center, std::abs(radius_) * std::max({scale.x, scale.y, scale.z})};
  bounds = volume_.capsule.bounds();
}

void CapsuleCollider::setCenter(const glm::vec3& center) {
  center_ = center;
  shapeChanged();
}

void CapsuleCollider::setRadius(float radius) {
  radius_ = radius;
  shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
  height_ = height;
  shapeChanged();
}

void CapsuleCollider::setAxis(int axis) {
  // The axis indexes the scale and unit vectors in rebuild, so nothing outside 0 to 2 may be
  // stored.
  if (axis < 0 || axis > 2) {
    logLine(*this, "Capsule collider on '" + gameObject().name() + "': axis " + std::to_string(axis) +
                       " is not 0, 1 or 2; using 1 (y).");
    axis = 1;
  }
  axis_ = axis;
  shapeChanged();
}

void CapsuleCollider::rebuild(const Pose& pose, Aabb& bounds) {
  const glm::vec3 scale = glm::abs(pose.scale);
  // The two axes across the capsule: for axis 1 these are 2 and 0.
  const float across = std::max(scale[(axis_ + 1) % 3], scale[(axis_ + 2) % 3]);
  const float radius = std::abs(radius_) * across;
  // Half the distance between the cap centres. Radius 0.5 and height 2 along y at scale (1, 3, 2)
  // give a radius of 2 * 0.5 = 1 and 3 - 1 = 2 here. A height below the diameter is clamped to 0,
  // which leaves a sphere.
  const float halfSegment = std::max(0.0f, std::abs(height_) * scale[axis_] * 0.5f - radius);
  glm::vec3 unit(0.0f);
  unit[axis_] = 1.0f;
  const glm::vec3 center = pose.apply(center_);
  const glm::vec3 along = pose.rotation * unit * halfSegment;
  volume_.kind = Volume::Kind::Capsule;
  volume_.capsule = {center - along, center + along, radius};
  bounds = volume_.capsule.bounds();
}

void MeshCollider::setMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> triangles) {
  const std::size_t given = triangles.size();
  // Drops the trailing one or two indices first, so the loop can read three at a time. Of 10
  // indices 9 remain; if one of those triangles is out of range, 6 are kept and the log reports 4
  // of 10.
  triangles.resize(given - given % 3);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < triangles.size(); i += 3) {
    const bool inRange = std::all_of(triangles.begin() + static_cast<std::ptrdiff_t>(i),
                                     triangles.begin() + static_cast<std::ptrdiff_t>(i + 3),
                                     [&](std::uint32_t index) { return index < vertices.size(); });
    if (!inRange) continue;
    // Moves kept triangles down over dropped ones, in order; the write position never passes the
    // read position.
    std::copy_n(triangles.begin() + static_cast<std::ptrdiff_t>(i), 3,
                triangles.begin() + static_cast<std::ptrdiff_t>(kept));
    kept += 3;
  }
  triangles.resize(kept);
  if (kept != given)
    logLine(*this, "Mesh collider on '" + gameObject().name() + "': " + std::to_string(given - kept) + " of " +
                       std::to_string(given) + " triangle indices were left out (index past the " +
                       std::to_string(vertices.size()) + " vertices, or an incomplete triangle).");

  // Starts inverted so that the first vertex sets both corners; with no vertices it stays
  // inverted.
  localBounds_ = {glm::vec3(std::numeric_limits<float>::infinity()),
                  glm::vec3(-std::numeric_limits<float>::infinity())};
  for (const glm::vec3& v : vertices) {
    localBounds_.min = glm::min(localBounds_.min, v);
    localBounds_.max = glm::max(localBounds_.max, v);
  }
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  // The pose may be unchanged, so only this flag makes rebuild replace the world vertices of the
  // old mesh.
  worldStale_ = true;
  shapeChanged();
}

void MeshCollider::rebuild(const Pose& pose, Aabb& bounds) {
  if (worldStale_ || !(pose == worldPose_)) {  // a still mesh keeps its world vertices
    world_.resize(vertices_.size());
    worldBounds_ = {glm::vec3(std::numeric_limits<float>::infinity()),
                    glm::vec3(-std::numeric_limits<float>::infinity())};
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
      world_[i] = pose.apply(vertices_[i]);
      // Taken from the transformed vertices themselves, so a rotated mesh gets bounds no larger
      // than its points need.
      worldBounds_.min = glm::min(worldBounds_.min, world_[i]);
      worldBounds_.max = glm::max(worldBounds_.max, world_[i]);
    }
    volume_.kind = Volume::Kind::Box;
    volume_.box = {pose.apply((localBounds_.min + localBounds_.max) * 0.5f), glm::mat3_cast(pose.rotation),
                   glm::abs((localBounds_.max - localBounds_.min) * pose.scale) * 0.5f};
    // Scale (-1, 1, 1) mirrors, while (-1, -1, 1) is a plain half turn and keeps the winding.
    mirrored_ = pose.scale.x * pose.scale.y * pose.scale.z < 0.0f;
    worldPose_ = pose;
    worldStale_ = false;
  }
  bounds = worldBounds_;
}

// Tests each triangle in world space and keeps the closest hit; at equal distance the earlier
// triangle stays. The indices need no check here because setMesh filtered them, and a registered
// mesh has its world vertices rebuilt whenever the mesh is replaced.
std::optional<SurfaceHit> MeshCollider::intersect(const Ray& ray) const {
  std::optional<SurfaceHit> nearest;
  for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    const glm::vec3& a = world_[triangles_[i]];
    const glm::vec3& b = world_[triangles_[i + 1]];
    const glm::vec3& c = world_[triangles_[i + 2]];
    // Swapping two corners undoes the winding flip of a mirrored scale, so the same faces stay in
    // front.
    const std::optional<SurfaceHit> hit = mirrored_ ? engine::raycast(ray, a, c, b) : engine::raycast(ray, a, b, c);
    if (hit && (!nearest || hit->distance < nearest->distance)) nearest = hit;
  }
  return nearest;
}

}  // namespace engine
