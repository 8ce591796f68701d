#pragma once
#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <utility>
#include <vector>

#include "engine/core/component.h"

namespace engine {

enum class Space { Self, World };

// Position, rotation and scale in a parent hierarchy. Axes: +x right, +y up, +z forward;
// Euler angles are degrees, applied z, then x, then y.
class Transform final : public ComponentOf<Transform> {
 public:
  Transform() : version_(nextVersion()) {}
  Transform(const Transform& other);

  Transform* parent() const { return parent_; }
  // Keeps the world pose unless worldPositionStays is false.
  void setParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* child(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // Finds a child by name, or a descendant by a path such as "Body/Wheel".
  Transform* find(std::string_view path) const;
  int siblingIndex() const;
  bool isChildOf(const Transform& ancestor) const;

  const glm::vec3& localPosition() const { return localPosition_; }
  void setLocalPosition(const glm::vec3& p) { assign(localPosition_, p); }
  const glm::quat& localRotation() const { return localRotation_; }
  void setLocalRotation(const glm::quat& q) { assign(localRotation_, glm::normalize(q)); }
  const glm::vec3& localScale() const { return localScale_; }
  void setLocalScale(const glm::vec3& s) { assign(localScale_, s); }

  glm::vec3 position() const;
  void setPosition(const glm::vec3& world);
  glm::quat rotation() const;
  void setRotation(const glm::quat& world);
  glm::vec3 lossyScale() const;
  // The three above from one walk up the chain, with the same arithmetic.
  void worldPose(glm::vec3& position, glm::quat& rotation, glm::vec3& scale) const;
  void setPositionAndRotation(const glm::vec3& world, const glm::quat& rotation);

  glm::vec3 eulerAngles() const;
  void setEulerAngles(const glm::vec3& degrees);
  glm::vec3 localEulerAngles() const;
  void setLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;
  void setForward(const glm::vec3& direction);

  void lookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});
  void rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
  void rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
  void translate(const glm::vec3& offset, Space space = Space::Self);

  glm::mat4 localToWorld() const;
  glm::mat4 worldToLocal() const;
  glm::vec3 transformPoint(const glm::vec3& local) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 transformDirection(const glm::vec3& local) const;
  glm::vec3 inverseTransformDirection(const glm::vec3& world) const;

  // Changes whenever this transform or an ancestor changes its local pose or its parent, and never comes back to
  // an earlier value: a world pose read at one stamp still holds while the stamp is the same.
  std::uint64_t poseStamp() const;
  // Changes whenever any transform of this one's tree, from its root down, changes as above: while it holds, so
  // do the pose stamps of the whole tree, and one look at the root stands for many chains.
  std::uint64_t treeStamp() const { return root().treeVersion_; }
  // The top of the parent chain: this transform itself when it has no parent.
  const Transform& root() const {
    const Transform* at = this;
    while (at->parent_) at = at->parent_;
    return *at;
  }
  Transform& root() { return const_cast<Transform&>(std::as_const(*this).root()); }

 private:
  friend class Engine;
  friend class GameObject;
  friend class World;
  // What a walk up the chain reads of each transform fills one cache line of its own, from the local position on.
  alignas(64) glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::uint64_t version_;  // of the latest change to this transform alone
  std::uint64_t treeVersion_ = 0;  // on a root: of the latest change in its tree
  std::vector<Transform*> children_;

  // One counter for every transform, so that the newest change in a chain has the highest number.
  static std::uint64_t nextVersion();
  // Takes this transform off its parent's children, where it stands exactly once, and makes it a root.
  void leaveParent();
  void changed() { version_ = root().treeVersion_ = nextVersion(); }
  // A car standing in a queue is set to where it is every frame: the very same bits are no change, so the
  // stamps hold and nothing downstream rebuilds.
  template <class Value>
  void assign(Value& field, const Value& value) {
    if (std::memcmp(&field, &value, sizeof(Value)) == 0) return;
    field = value;
    changed();
  }
};

// Rotation helpers with the same conventions as Transform.
glm::quat eulerToQuat(const glm::vec3& degrees);
glm::vec3 quatToEuler(const glm::quat& rotation);
// Rotation whose forward is `forward` and whose up is as near `up` as it can be.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});

}  // namespace engine
