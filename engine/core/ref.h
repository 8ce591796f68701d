#pragma once
// Object identity and weak references.
//
// Scene objects and components refer to each other through Ref<T>: a reference that
// reads as null once its target is destroyed, so game code can keep pointers to cars
// or roads that may vanish between frames. Refs also let a template copy re-point the
// references that lead inside the copied tree (see CloneScope).
#include <cstdint>
#include <cstddef>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/core/invariant.h"

namespace engine {

class Object;

namespace detail {
// Shared between an object and every Ref to it; outlives the object while Refs remain.
struct LifeCell {
  Object* target;
  std::uint32_t holders;
};
LifeCell* retain(LifeCell* cell);
void release(LifeCell* cell);
}  // namespace detail

class RefBase;

// Base of everything a Ref can point at: game objects and components.
class Object {
 public:
  Object();
  Object(const Object&);  // a copy is a new identity
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  detail::LifeCell* lifeCell() const { return cell_; }

 protected:
  // Makes every Ref to this object read as null from now on.
  void endLife();

 private:
  detail::LifeCell* cell_;
};

// Collects the Refs created while a tree is copied, then re-points those whose target
// was copied too. Refs are registered by their copy constructor, so components need no
// hand-written copy code.
class CloneScope {
 public:
  CloneScope();
  ~CloneScope();
  CloneScope(const CloneScope&) = delete;
  CloneScope& operator=(const CloneScope&) = delete;

  void mapped(const Object& original, Object& copy) { copies_[&original] = &copy; }
  // Re-points the collected Refs; call once the whole tree is copied.
  void repoint();

  static CloneScope* current();
  void collect(RefBase* ref) { refs_.insert(ref); }
  bool forget(RefBase* ref) { return refs_.erase(ref) > 0; }

 private:
  std::unordered_map<const Object*, Object*> copies_;
  std::unordered_set<RefBase*> refs_;  // live copies made inside the scope
  CloneScope* outer_;
};

class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(const Object* target)
      : cell_(target ? detail::retain(target->lifeCell()) : nullptr), target_(const_cast<Object*>(target)) {}
  RefBase(const RefBase& other) : cell_(detail::retain(other.cell_)), target_(other.target_) {
    if (cell_ && CloneScope::current()) CloneScope::current()->collect(this);
  }
  RefBase(RefBase&& other) noexcept
      : cell_(std::exchange(other.cell_, nullptr)), target_(std::exchange(other.target_, nullptr)) {
    if (CloneScope::current() && CloneScope::current()->forget(&other)) CloneScope::current()->collect(this);
  }
  RefBase& operator=(const RefBase& other) {
    if (this != &other) {
      detail::LifeCell* next = detail::retain(other.cell_);
      detail::release(cell_);
      cell_ = next;
      target_ = other.target_;
    }
    return *this;
  }
  RefBase& operator=(RefBase&& other) noexcept {
    if (this != &other) {
      detail::release(cell_);
      cell_ = std::exchange(other.cell_, nullptr);
      target_ = std::exchange(other.target_, nullptr);
    }
    return *this;
  }
  ~RefBase() {
    if (CloneScope::current()) CloneScope::current()->forget(this);
    detail::release(cell_);
  }

  Object* object() const {
    // The target comes from here, not from the cell, so that reading it need not wait for the cell's
    // cache miss: the check of the cell is a branch the processor guesses.
    if (cell_ && cell_->target) [[likely]] {
      ENGINE_INVARIANT(cell_->target == target_, "a reference to " << static_cast<const void*>(target_)
                                                                   << " whose life cell holds " << cell_->target);
      return target_;
    }
    return nullptr;
  }
  void repointTo(const Object* target) { *this = RefBase(target); }

 private:
  detail::LifeCell* cell_ = nullptr;
  Object* target_ = nullptr;  // the cell's target while it lives
};

template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : RefBase(target) {}
  Ref(T& target) : RefBase(&target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : RefBase(static_cast<T*>(other.get())) {}

  T* get() const { return static_cast<T*>(object()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  // Compares and tests like a plain pointer; a destroyed target reads as null.
  operator T*() const { return get(); }
};

}  // namespace engine
