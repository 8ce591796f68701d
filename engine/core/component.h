#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {

class Collider;
class Engine;
class GameObject;
class Transform;

// Behaviour attached to a game object. The engine calls the lifecycle hooks in this
// order: onCreate (once, when first active), onEnable (each time it becomes enabled and
// active), onStart (once, before its first frame), onPhysicsStep / onFrame, onDisable,
// onDestroy. A disabled component or an inactive object gets no callbacks.
class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const { return *transform_; }
  // The engine the component lives in; components inside a template have none.
  Engine* engine() const { return engine_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool destroyed() const { return destroyed_; }
  // Creation order within its world, for orders that must not depend on addresses.
  std::uint64_t sequence() const { return sequence_; }

  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  virtual void onPhysicsStep() {}
  virtual void onFrame() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  // Whether the class overrides either trigger hook: the physics looks for the pairs that someone hears.
  virtual bool hearsTriggers() const { return true; }

  // Lower runs earlier, in every phase; equal orders run in creation order.
  virtual int executionOrder() const { return 0; }
  // Runs the operation of this name, for messages and delayed calls by name.
  // Returns false when the component has none.
  virtual bool receive(std::string_view /*message*/) { return false; }

  // Routines and delayed calls end with the component.
  void startRoutine(const Routine& routine);
  void stopRoutine(const Routine& routine);
  void stopAllRoutines();
  void invoke(std::string message, float delaySeconds);
  void cancelInvoke(std::string_view message);
  bool isInvoking(std::string_view message) const;

  virtual std::unique_ptr<Component> clone() const = 0;
  // One address per concrete class (see ComponentOf), so that look-ups of a final class compare it in place of a
  // cast through the class tree.
  virtual const void* exactType() const = 0;

  // The per-frame hooks a class overrides: the frame loop calls only those, so the many components that
  // never act on their own (roads, markers, colliders) cost nothing per frame.
  enum Hooks : std::uint8_t { kFrameHook = 1, kPhysicsStepHook = 2 };
  virtual std::uint8_t hooks() const { return kFrameHook | kPhysicsStepHook; }

 protected:
  // Takes the component off the frame loop's list for `hook` at once, or puts it back from the next phase on, for
  // components that are many and mostly idle. Only a hook the class overrides comes back.
  void setHookWanted(Hooks hook, bool wanted);

 private:
  friend class Engine;
  friend class GameObject;
  GameObject* owner_ = nullptr;
  // The owner's transform and engine, kept here because they are read on every hot path.
  Transform* transform_ = nullptr;
  Engine* engine_ = nullptr;
  std::uint64_t sequence_ = 0;
  int order_ = 0;           // executionOrder(), read once when attached
  std::uint8_t hooks_ = 0;  // hooks(), likewise, less those set unwanted
  std::uint8_t listed_ = 0;  // the frame loop's lists it is in
  bool enabled_ = true;
  bool created_ = false;
  bool live_ = false;  // onEnable ran and onDisable has not
  bool started_ = false;
  bool destroyed_ = false;
};

// Base for concrete components: supplies the copy used when a template is instantiated.
namespace detail {
template <class T>
inline constexpr char kExactType = 0;
}  // namespace detail

template <class Derived, class Base = Component>
class ComponentOf : public Base {
 public:
  using Base::Base;
  using ExactType = Derived;
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  const void* exactType() const override { return &detail::kExactType<Derived>; }
  // A hook Derived does not override is still Component's own, a member of Component.
  std::uint8_t hooks() const override {
    constexpr bool frame = !std::is_same_v<decltype(&Derived::onFrame), void (Component::*)()>;
    constexpr bool step = !std::is_same_v<decltype(&Derived::onPhysicsStep), void (Component::*)()>;
    return (frame ? Component::kFrameHook : 0) | (step ? Component::kPhysicsStepHook : 0);
  }
  bool hearsTriggers() const override {
    using Hook = void (Component::*)(Collider&);
    return !std::is_same_v<decltype(&Derived::onTriggerEnter), Hook> ||
           !std::is_same_v<decltype(&Derived::onTriggerExit), Hook>;
  }
};

// The component as a T, or null. The scene look-ups test every component of many objects, and a cast walks the
// class tree comparing type names (a third of a busy level's frame export went there): a final T is tested by its
// one address instead.
template <class T>
concept TestedByExactType = std::is_final_v<T> && requires { typename T::ExactType; } &&
                            std::is_same_v<typename T::ExactType, std::remove_const_t<T>>;

template <class T>
T* componentAs(Component* component) {
  if constexpr (TestedByExactType<T>)
    return component->exactType() == &detail::kExactType<std::remove_const_t<T>> ? static_cast<T*>(component) : nullptr;
  else
    return dynamic_cast<T*>(component);
}

}  // namespace engine
