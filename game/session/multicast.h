#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/ref.h"

namespace jamless {

// A list of handlers that each belong to an owner: the owner removes its handlers by itself, and the handlers of
// an owner that has been destroyed are skipped, so no handler outlives what it reaches into.
template <class... Args>
class Multicast {
 public:
  using Handler = std::function<void(Args...)>;

  void Add(const engine::Object& owner, Handler handler) {
    std::erase_if(entries_, [](const Entry& e) { return !e.owner.get(); });
    entries_.push_back({engine::Ref<const engine::Object>(&owner), std::move(handler)});
  }
  void Remove(const engine::Object& owner) {
    std::erase_if(entries_, [&](const Entry& e) { return e.owner.get() == &owner || !e.owner.get(); });
  }
  bool empty() const {
    for (const Entry& e : entries_)
      if (e.owner.get()) return false;
    return true;
  }

  // Serves the handlers present when the call begins, so a handler may add or remove handlers.
  void Invoke(Args... args) const {
    const std::vector<Entry> serving = entries_;
    for (const Entry& e : serving)
      if (e.owner.get()) e.handler(args...);
  }

 private:
  struct Entry {
    engine::Ref<const engine::Object> owner;
    Handler handler;
  };
  std::vector<Entry> entries_;
};

}  // namespace jamless
