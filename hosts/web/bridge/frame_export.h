#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ref.h"
#include "engine/render/color.h"

namespace web {

// What the front end builds for one engine drawable. Fields a kind does not use keep their defaults.
struct Look {
  std::string kind;      // mesh, sprite, line, particles, text, image, button, slider, textinput
  std::string name;      // the mesh, sprite or particle effect; a button's object
  std::string material;  // meshes: the front end picks its shading by this name
  std::string text;      // text, a text field's contents, a button's label
  std::string alignment;  // text: top-left, top, ..., bottom-right
  engine::Color colour = engine::Color::white;
  engine::Color endColour = engine::Color::white;  // lines blend to it
  std::vector<float> points;                      // lines: x, y, z per point, in the front end's axes
  glm::vec2 widths{1};                            // lines: at the first and the last point
  float fill = 1;                                 // images
  float value = 0, minValue = 0, maxValue = 1;    // sliders
  bool wholeNumbers = false;                      // sliders
  int plays = 0;                                  // particles: counts every play()
  bool playing = false;                           // particles
  float duration = 1;                             // particles, seconds
  bool visible = true;
  bool interactable = true;  // buttons, sliders, text fields
};

struct Change {
  enum class Type { Created, Changed, Destroyed } type;
  int slot;
  Look look;  // empty for Destroyed
};

// Keeps one float slot (16 floats) per drawable and reports what changed since the last frame,
// so the front end reads placements from one view of wasm memory and rebuilds only on change.
// Slots 0 and 1 hold the camera's view and projection matrices.
class FrameExport {
 public:
  static constexpr int kFloatsPerSlot = 16;
  static constexpr int kFirstDrawableSlot = 2;

  void begin(const glm::mat4& view, const glm::mat4& projection);
  // One drawable of this frame. Its look is built (makeLook()) only when the drawable is new or
  // its version moved, which happens whenever anything the front end draws of it changes.
  template <class MakeLook>
  void put(const engine::Object& source, std::uint64_t version, const glm::mat4& placement, MakeLook&& makeLook) {
    const auto [slot, type] = claim(source, version);
    if (type) changes_.push_back({*type, slot, makeLook()});
    write(slot, placement);
  }
  // Drawables not put since begin() are gone: their slots are freed for the next frame.
  void end();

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
    std::uint64_t version = 0;
    bool seen = false;
  };
  struct Claim {
    int slot;
    std::optional<Change::Type> type;  // none: unchanged
  };
  Claim claim(const engine::Object& source, std::uint64_t version);
  int allocateSlot();
  void write(int slot, const glm::mat4& m);

  std::unordered_map<const engine::detail::LifeCell*, int> slotOf_;
  std::unordered_map<int, Entry> entries_;
  std::vector<int> freeSlots_;
  std::vector<float> floats_ = std::vector<float>(kFirstDrawableSlot * kFloatsPerSlot);
  std::vector<Change> changes_;
};

}  // namespace web
