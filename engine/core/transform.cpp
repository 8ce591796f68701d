/*
 * Stores position, rotation and scale relative to the parent and derives world values by walking
 * the parent links on each call. World setters go the other way: they convert through the parent
 * and store a local value. Angles are degrees at the interface and radians inside, with +Z as
 * forward and +Y as up. Changes are tracked by version numbers from one shared counter, and
 * reparenting keeps both sides of the link in step before telling the game object.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/invariant.h"
#include "engine/core/maths.h"

namespace engine {

namespace {
constexpr float kDegrees = 57.29577951308232f;

float wrapDegrees(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0) wrapped += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360, so it is folded to 0 to keep the
  // result in [0, 360). For example, -30 gives 330.
  return wrapped >= 360.0f ? 0.0f : wrapped;
}
// A zero scale has no inverse; treat it as a tiny one so points stay finite.
glm::vec3 nonZero(glm::vec3 scale) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(scale[i]) < 1e-12f) scale[i] = 1e-12f;
  return scale;
}
}  // namespace

glm::quat eulerToQuat(const glm::vec3& degrees) {
  const glm::vec3 r = degrees / kDegrees;
  // The rightmost factor acts first: roll about Z, then pitch about X, then yaw about Y.
  // quatToEuler reads its matrix cells on the assumption of this order, so the two must change
  // together.
  return maths::angleAxis(r.y, glm::vec3(0, 1, 0)) * maths::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         maths::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 quatToEuler(const glm::quat& rotation) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  auto at = [&](int row, int col) { return m[col][row]; };
  // Rounding can push the value slightly past 1, where asin has no result.
  const float sinX = std::clamp(-at(1, 2), -1.0f, 1.0f);
  float x = maths::asin(sinX);
  float y = 0;
  float z = 0;
  if (std::abs(sinX) < 0.99999f) {
    y = maths::atan2(at(0, 2), at(2, 2));
    z = maths::atan2(at(1, 0), at(1, 1));
  } else {  // looking straight up or down: roll folds into yaw
    // Here only yaw and roll combined can be recovered, so roll is reported as 0. At pitch 90, yaw
    // 50 and roll 20 come back as yaw 30.
    y = maths::atan2(sinX > 0 ? at(0, 1) : -at(0, 1), at(0, 0));
  }
  return {wrapDegrees(x * kDegrees), wrapDegrees(y * kDegrees), wrapDegrees(z * kDegrees)};
}

glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
  if (glm::dot(forward, forward) < 1e-12f) return glm::quat(1, 0, 0, 0);
  const glm::vec3 z = glm::normalize(forward);
  glm::vec3 x = glm::cross(up, z);
  // With up parallel to forward the cross product vanishes, so another axis stands in. Forward (0,
  // 1, 0) with the same up takes the X axis, which gives right (0, 0, 1).
  if (glm::dot(x, x) < 1e-12f) x = glm::cross(std::abs(z.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), z);
  x = glm::normalize(x);
  const glm::vec3 y = glm::cross(z, x);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

// Parent and children are not copied, so whoever copies a tree has to link the copies. The copy
// takes a version of its own.
Transform::Transform(const Transform& other)
    : ComponentOf<Transform>(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_),
      version_(nextVersion()) {}

std::uint64_t Transform::nextVersion() {
  // Relaxed order is enough, since the numbers need only be unique across threads and order no
  // other memory.
  static std::atomic<std::uint64_t> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint64_t Transform::poseStamp() const {
  std::uint64_t stamp = version_;
  // The highest version on the way to the root wins. With versions 5, 9 and 7 the stamp is 9, and
  // an ancestor that then draws 10 raises it to 10.
  for (const Transform* at = parent_; at; at = at->parent_) stamp = std::max(stamp, at->version_);
  return stamp;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  // A parent from this object's own subtree would close a loop, and the walks up the parent links
  // would never end.
  if (parent == parent_ || parent == this || (parent && parent->isChildOf(*this))) return;
  const bool wasActive = gameObject().activeInHierarchy();
  // The world pose must be read while the old parent is still linked, because these getters go
  // through it.
  const glm::vec3 worldPosition = position();
  const glm::quat worldRotation = rotation();
  const glm::vec3 worldScale = lossyScale();
  if (parent_) {
    changed();  // for the tree it leaves
    leaveParent();
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  changed();
  if (worldPositionStays) {
    setPosition(worldPosition);
    setRotation(worldRotation);
    // World scale 2 under a new parent of scale 4 becomes local scale 0.5.
    const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1);
    localScale_ = worldScale / nonZero(parentScale);
  }
  gameObject().hierarchyChanged(wasActive);
}

// Needs a parent, and leaves marking the change to the caller.
void Transform::leaveParent() {
  [[maybe_unused]] const auto listed = std::erase(parent_->children_, this);
  ENGINE_INVARIANT(listed == 1, "'" << gameObject().name() << "' stood " << listed << " times among the children of '"
                                    << parent_->gameObject().name() << "'");
  parent_ = nullptr;
}

Transform* Transform::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const auto match = std::find_if(at->children_.begin(), at->children_.end(),
                                    [&](Transform* c) { return c->gameObject().name() == name; });
    // The first child with a matching name is final: if it lacks the rest of the path, a later
    // sibling of the same name is not tried.
    if (match == at->children_.end()) return nullptr;
    at = *match;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at == this ? nullptr : const_cast<Transform*>(at);
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// A transform counts as a child of itself.
bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* at = this; at; at = at->parent_)
    if (at == &ancestor) return true;
  return false;
}

glm::vec3 Transform::position() const {
  return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(const glm::vec3& world) {
  assign(localPosition_, parent_ ? parent_->inverseTransformPoint(world) : world);
}

glm::quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(const glm::quat& world) {
  // Normalizing stops rounding errors from building up over repeated turns.
  assign(localRotation_, glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world));
}

// A plain product per axis that ignores rotations between levels, so it is only approximate when a
// turned child sits under an unevenly scaled parent.
glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::worldPose(glm::vec3& position, glm::quat& rotation, glm::vec3& scale) const {
  // Rotation and scale multiply from the root down, as rotation() and lossyScale() do, so the chain comes first.
  std::array<const Transform*, 32> chain;
  std::size_t depth = 0;
  for (const Transform* at = this; at; at = at->parent_) {
    // Chains deeper than the fixed array fall back to the recursive getters.
    if (depth == chain.size()) {
      position = this->position();
      rotation = this->rotation();
      scale = lossyScale();
      return;
    }
    chain[depth++] = at;
  }
  position = localPosition_;
  // Position climbs from this object to the root. Local (1, 0, 0) under an unturned parent at (0,
  // 0, 5) with scale 2 becomes (2, 0, 5).
  for (std::size_t i = 1; i < depth; ++i)
    position = chain[i]->localPosition_ + chain[i]->localRotation_ * (chain[i]->localScale_ * position);
  rotation = chain[depth - 1]->localRotation_;
  scale = chain[depth - 1]->localScale_;
  // The root's values are the starting point, so this begins one level below it and does nothing
  // for a root.
  for (std::size_t i = depth - 1; i-- > 0;) {
    rotation = rotation * chain[i]->localRotation_;
    scale = scale * chain[i]->localScale_;
  }
}

void Transform::setPositionAndRotation(const glm::vec3& world, const glm::quat& rotation) {
  setPosition(world);
  setRotation(rotation);
}

glm::vec3 Transform::eulerAngles() const { return quatToEuler(rotation()); }
void Transform::setEulerAngles(const glm::vec3& degrees) { setRotation(eulerToQuat(degrees)); }
glm::vec3 Transform::localEulerAngles() const { return quatToEuler(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& degrees) { assign(localRotation_, eulerToQuat(degrees)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
void Transform::setForward(const glm::vec3& direction) { setRotation(lookRotation(direction)); }

void Transform::lookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
  const glm::vec3 direction = worldTarget - position();
  if (glm::dot(direction, direction) < 1e-12f) return;
  setRotation(lookRotation(direction, worldUp));
}

void Transform::rotate(const glm::vec3& axis, float degrees, Space space) {
  // An axis of zero length cannot be normalized, so the call does nothing.
  if (glm::dot(axis, axis) < 1e-12f) return;
  const glm::quat turn = maths::angleAxis(degrees / kDegrees, glm::normalize(axis));
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    setLocalRotation(localRotation_ * turn);
  else
    setRotation(turn * rotation());
}

void Transform::rotate(const glm::vec3& eulerDegrees, Space space) {
  const glm::quat turn = eulerToQuat(eulerDegrees);
  if (space == Space::Self)
    setLocalRotation(localRotation_ * turn);
  else
    setRotation(turn * rotation());
}

void Transform::translate(const glm::vec3& offset, Space space) {
  // A Self offset is turned but not scaled: (0, 0, 1) moves one world unit even at scale 3.
  setPosition(position() + (space == Space::Self ? transformDirection(offset) : offset));
}

glm::mat4 Transform::localToWorld() const {
  // Scale acts first, then rotation, then translation, matching transformPoint.
  glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1), localScale_);
  return parent_ ? parent_->localToWorld() * local : local;
}

glm::mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
  const glm::vec3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
  return parent_ ? parent_->transformPoint(inParent) : inParent;
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
  // Undoes the levels from the root down, the reverse of transformPoint. With no parent or turn,
  // position (1, 0, 0) and scale 2, world (5, 0, 0) gives local (2, 0, 0).
  const glm::vec3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
  return (glm::inverse(localRotation_) * (inParent - localPosition_)) / nonZero(localScale_);
}

glm::vec3 Transform::transformDirection(const glm::vec3& local) const { return rotation() * local; }
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& world) const {
  return glm::inverse(rotation()) * world;
}

}  // namespace engine
