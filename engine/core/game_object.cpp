/*
 * Builds game objects around a transform, answers questions about parents and children through
 * that transform, and reports changes of activity, parent and layer to the owning World. Objects
 * own their components and the world owns the objects. Components and objects draw their sequence
 * numbers from one shared counter in the world, which records the order of creation.
 */
#include "engine/core/game_object.h"

#include "engine/core/engine.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
  // The transform is wired up by hand and not through attach(), so the world gets no
  // componentAttached() for it. It has to exist first, since attach() hands transform_ to the
  // components that follow.
  auto transform = std::make_unique<Transform>();
  transform->owner_ = this;
  transform->transform_ = transform.get();
  transform->engine_ = world.engine();
  transform_ = transform.get();
  components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

Engine* GameObject::engine() const { return world_->engine(); }

bool GameObject::activeInHierarchy() const {
  for (const GameObject* at = this; at; at = at->parent())
    if (!at->activeSelf_) return false;
  return true;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  // Taken before the flag changes, so the world can compare old and new. Under an inactive parent
  // both are false and nothing has really changed.
  const bool wasActive = activeInHierarchy();
  activeSelf_ = active;
  world_->activeChanged(*this, wasActive);
}

GameObject* GameObject::parent() const {
  Transform* parent = transform_->parent();
  return parent ? &parent->gameObject() : nullptr;
}

GameObject* GameObject::child(int index) const {
  Transform* child = transform_->child(index);
  return child ? &child->gameObject() : nullptr;
}

GameObject* GameObject::findChild(std::string_view path) const {
  Transform* found = transform_->find(path);
  return found ? &found->gameObject() : nullptr;
}

GameObject& GameObject::createChild(std::string name) { return world_->createObject(std::move(name), transform_); }

void GameObject::attach(std::unique_ptr<Component> component) {
  component->owner_ = this;
  component->transform_ = transform_;
  component->engine_ = world_->engine();
  component->sequence_ = world_->nextSequence_++;
  // Keeps a way to reach the component, because the unique_ptr is empty after the move.
  Component& attached = *component;
  components_.push_back(std::move(component));
  world_->componentAttached(attached);
}

void GameObject::hierarchyChanged(bool wasActive) {
  world_->parentChanged(*this);
  world_->activeChanged(*this, wasActive);
}

void GameObject::setLayer(int layer) {
  if (layer == layer_) return;
  layer_ = layer;
  world_->layerChanged(*this);
}

void GameObject::sendMessage(std::string_view message) {
  // Index loop: a handler may add components to this object.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& component = *components_[i];
    if (!component.destroyed()) component.receive(message);
  }
}

World::~World() = default;

GameObject& World::createObject(std::string name, Transform* parent) {
  auto object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& created = *object;
  created.sequence_ = nextSequence_++;
  objects_.push_back(std::move(object));
  if (parent) {
    // Links both directions directly, without parentChanged() or activeChanged().
    created.transform_->parent_ = parent;
    parent->children_.push_back(created.transform_);
  }
  return created;
}

}  // namespace engine
