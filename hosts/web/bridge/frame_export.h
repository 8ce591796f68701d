#pragma once
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ref.h"

namespace web {

// What the front end draws for one engine object, as the scene reader sees it this frame.
struct Look {
  std::string kind;      // "mesh", "line", "text", "button", ...
  std::string mesh;      // primitive name for meshes
  std::string material;  // material name; the front end picks its shading from it
  std::string text;      // widget label
  glm::vec4 colour{1.0f};
  bool visible = true;
  bool operator==(const Look&) const = default;
};

struct Drawable {
  const engine::Object* source;  // the component that is drawn; its identity is the drawable's
  Look look;
  // Meshes: the world matrix, in the front end's right-handed frame. Widgets: the first four
  // floats are the screen rectangle in CSS pixels (x, y from the top left, width, height).
  glm::mat4 placement{1.0f};
};

struct Change {
  enum class Type { Created, Changed, Destroyed } type;
  int slot;
  Look look;  // empty for Destroyed
};

// Keeps one float slot (16 floats) per drawable and reports what changed since the last frame,
// so the front end reads placements from one view of wasm memory and rebuilds only on change.
// Slot 0 and 1 hold the camera's view and projection matrices.
class FrameExport {
 public:
  static constexpr int kFloatsPerSlot = 16;
  static constexpr int kFirstDrawableSlot = 2;

  void update(const glm::mat4& view, const glm::mat4& projection, std::vector<Drawable> drawables);

  const std::vector<float>& floats() const { return floats_; }
  // Every change since the last call, in order: a front end that skips frames still sees each.
  std::vector<Change> takeChanges() { return std::exchange(changes_, {}); }
  // The component drawn in a slot; null when the slot is free or its component is gone.
  engine::Object* sourceOf(int slot) const {
    auto found = entries_.find(slot);
    return found == entries_.end() ? nullptr : found->second.source.object();
  }

 private:
  struct Entry {
    engine::Ref<engine::Object> source;  // keeps the cell (the key) alive until the drawable is gone
    const engine::detail::LifeCell* cell = nullptr;
    Look look;
    bool seen = false;
  };
  int allocateSlot();
  void write(int slot, const glm::mat4& m);

  std::unordered_map<const engine::detail::LifeCell*, int> slotOf_;
  std::unordered_map<int, Entry> entries_;
  std::vector<int> freeSlots_;
  std::vector<float> floats_ = std::vector<float>(kFirstDrawableSlot * kFloatsPerSlot);
  std::vector<Change> changes_;
};

}  // namespace web
