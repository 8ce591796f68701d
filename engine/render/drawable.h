#pragma once
#include <cstdint>
#include <utility>

#include "engine/core/component.h"

namespace engine {

// A component a host draws. Its version changes whenever anything the host draws of it
// changes, including being shown or hidden, but not its transform (hosts read transforms
// every frame), so a host redraws only what changed. Versions come from one counter and
// never repeat, not even across objects, so a copy or a new component never looks unchanged.
// Subclasses that override onEnable or onDisable call these too.
class Drawable : public Component {
 public:
  Drawable() { changed(); }
  Drawable(const Drawable& other) : Component(other) { changed(); }

  std::uint64_t version() const { return version_; }

  void onEnable() override { changed(); }
  void onDisable() override { changed(); }

 protected:
  void changed();
  // Stores `value` and marks the change, unless it is what the field holds already.
  template <class T, class V>
  void assign(T& field, V&& value) {
    if (field == value) return;
    field = std::forward<V>(value);
    changed();
  }

 private:
  std::uint64_t version_ = 0;
};

}  // namespace engine
