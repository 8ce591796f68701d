#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class World;

// A named node of a scene or template: tag, layer, active flag, a transform and components.
class GameObject final : public Object {
 public:
  GameObject(World& world, std::string name);
  GameObject(const GameObject&) = delete;
  ~GameObject() override;

  World& world() const { return *world_; }
  // The engine that runs this object; none for objects inside a template.
  Engine* engine() const;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void setActive(bool active);
  bool destroyed() const { return destroyed_; }

  Transform& transform() const { return *transform_; }
  GameObject* parent() const;
  int childCount() const { return transform_->childCount(); }
  GameObject* child(int index) const;
  // A child by name, or a descendant by a path such as "Body/Wheel".
  GameObject* findChild(std::string_view path) const;
  GameObject& createChild(std::string name);

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *component;
    attach(std::move(component));
    return added;
  }

  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* match = componentAs<T>(c.get())) return match;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_)
      if (auto* match = componentAs<T>(c.get())) found.push_back(match);
    return found;
  }
  // This object first, then its ancestors.
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* at = this; at; at = at->parent())
      if (T* match = at->getComponent<T>()) return match;
    return nullptr;
  }
  // This object first, then its descendants depth first.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    auto all = getComponentsInChildren<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    collect(found, includeInactive);
    return found;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Calls the operation of this name on every component that has one.
  void sendMessage(std::string_view message);

 private:
  friend class Engine;
  friend class Transform;
  friend class World;

  template <class T>
  void collect(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_)
      if (auto* match = componentAs<T>(c.get())) found.push_back(match);
    for (Transform* child : transform_->children()) child->gameObject().collect(found, includeInactive);
  }
  void attach(std::unique_ptr<Component> component);
  void hierarchyChanged(bool wasActive);

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyed_ = false;
  bool keptAcrossLoads_ = false;
  std::uint64_t sequence_ = 0;
  std::vector<std::unique_ptr<Component>> components_;
  Transform* transform_;
};

// Owns game objects in creation order. The engine's world runs them; a template's
// world only holds them, to be copied.
class World {
 public:
  World() = default;
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  virtual ~World();

  GameObject& createObject(std::string name, Transform* parent = nullptr);
  virtual Engine* engine() { return nullptr; }

  // Every live object, in creation order.
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

 protected:
  friend class GameObject;
  // A component was attached to a live object of this world.
  virtual void componentAttached(Component&) {}
  // An object's place or active flag changed; `wasActive` is its state before.
  virtual void activeChanged(GameObject&, bool /*wasActive*/) {}
  // An object moved to another parent, so it and everything under it lie in another tree.
  virtual void parentChanged(GameObject&) {}
  virtual void layerChanged(GameObject&) {}

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::uint64_t nextSequence_ = 1;
};

// A tree of objects kept outside the running scene, to be instantiated.
class Template {
 public:
  explicit Template(std::string name) : root_(&world_.createObject(std::move(name))) {}
  GameObject& root() const { return *root_; }

 private:
  World world_;
  GameObject* root_;
};

}  // namespace engine
