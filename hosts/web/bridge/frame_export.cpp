#include "frame_export.h"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

namespace web {

int FrameExport::allocateSlot() {
  if (!freeSlots_.empty()) {
    const int slot = freeSlots_.back();
    freeSlots_.pop_back();
    return slot;
  }
  const int slot = static_cast<int>(floats_.size()) / kFloatsPerSlot;
  floats_.resize(floats_.size() + kFloatsPerSlot);
  return slot;
}

void FrameExport::write(int slot, const glm::mat4& m) {
  std::copy_n(glm::value_ptr(m), kFloatsPerSlot, floats_.begin() + slot * kFloatsPerSlot);
}

void FrameExport::update(const glm::mat4& view, const glm::mat4& projection, std::vector<Drawable> drawables) {
  for (auto& [slot, entry] : entries_) entry.seen = false;

  // Slots are claimed before any float is written: a claim may grow (and move) the buffer.
  std::vector<int> slots;
  slots.reserve(drawables.size());
  for (Drawable& drawable : drawables) {
    const auto* cell = drawable.source->lifeCell();
    auto found = slotOf_.find(cell);
    if (found == slotOf_.end()) {
      const int slot = allocateSlot();
      slotOf_.emplace(cell, slot);
      Entry& entry = entries_[slot];
      entry.source = engine::Ref<engine::Object>(const_cast<engine::Object*>(drawable.source));
      entry.cell = cell;
      entry.look = std::move(drawable.look);
      entry.seen = true;
      changes_.push_back({Change::Type::Created, slot, entry.look});
      slots.push_back(slot);
      continue;
    }
    Entry& entry = entries_.at(found->second);
    entry.seen = true;
    if (!(entry.look == drawable.look)) {
      entry.look = std::move(drawable.look);
      changes_.push_back({Change::Type::Changed, found->second, entry.look});
    }
    slots.push_back(found->second);
  }

  write(0, view);
  write(1, projection);
  for (std::size_t i = 0; i < drawables.size(); ++i) write(slots[i], drawables[i].placement);

  // Drawables that vanished (destroyed, or no longer drawn) give their slot back for the next frame.
  std::vector<int> gone;
  for (auto& [slot, entry] : entries_)
    if (!entry.seen) gone.push_back(slot);
  std::sort(gone.begin(), gone.end());
  for (int slot : gone) {
    slotOf_.erase(entries_.at(slot).cell);
    entries_.erase(slot);
    changes_.push_back({Change::Type::Destroyed, slot, {}});
  }
  freeSlots_.insert(freeSlots_.end(), gone.rbegin(), gone.rend());
}

}  // namespace web
