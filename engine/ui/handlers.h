#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

namespace detail {
// Asks `target` to run `message`; a target that has no such operation is logged.
void sendHandlerMessage(const Ref<Component>& target, const std::string& message);
}  // namespace detail

// What a widget calls when it is used. Two kinds of handler:
//  - persistent ones, a component and the name of one of its operations (run through
//    Component::receive), are part of the widget's settings: a copy of the widget keeps
//    them, and a template copy re-points them at the copy's own components;
//  - runtime ones, functions added by code, belong to that code: a copy does not carry them.
// Persistent handlers run first, both kinds in the order they were added. Persistent handlers
// get no arguments; they read what they need from the widget.
template <class... Args>
class Handlers {
 public:
  Handlers() = default;
  Handlers(const Handlers& other) : persistent_(other.persistent_) {}
  Handlers(Handlers&&) = default;
  Handlers& operator=(const Handlers& other) {
    persistent_ = other.persistent_;
    runtime_.clear();
    return *this;
  }
  Handlers& operator=(Handlers&&) = default;

  void addPersistent(Component& target, std::string message) {
    persistent_.push_back({Ref<Component>(target), std::move(message)});
  }
  void add(std::function<void(Args...)> handler) { runtime_.push_back(std::move(handler)); }
  // Removes the handlers added by code; persistent ones stay.
  void removeRuntime() { runtime_.clear(); }
  int count() const { return static_cast<int>(persistent_.size() + runtime_.size()); }

  void invoke(Args... args) const {
    // A handler may add or remove handlers: run the ones there were when this began.
    const auto persistent = persistent_;
    const auto runtime = runtime_;
    for (const Persistent& handler : persistent) detail::sendHandlerMessage(handler.target, handler.message);
    for (const auto& handler : runtime) handler(args...);
  }

 private:
  struct Persistent {
    Ref<Component> target;  // a destroyed target is skipped
    std::string message;
  };
  std::vector<Persistent> persistent_;
  std::vector<std::function<void(Args...)>> runtime_;
};

}  // namespace engine
