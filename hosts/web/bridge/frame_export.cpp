/*
 * Gives each drawable a slot in one float array that it keeps while it is put every frame, and
 * queues what changed. A frame runs begin, then put for each drawable, which claims its slot and
 * writes its matrix, then end, which retires the slots nobody claimed. slotOf_ and entries_ mirror
 * each other, so both must change together.
 */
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
  // The array starts with the two camera slots, so the first drawable gets 32 / 16 = 2.
  const int slot = static_cast<int>(floats_.size()) / kFloatsPerSlot;
  floats_.resize(floats_.size() + kFloatsPerSlot);
  return slot;
}

void FrameExport::write(int slot, const glm::mat4& m) {
  std::copy_n(glm::value_ptr(m), kFloatsPerSlot, floats_.begin() + slot * kFloatsPerSlot);
}

void FrameExport::begin(const glm::mat4& view, const glm::mat4& projection) {
  for (auto& [slot, entry] : entries_) entry.seen = false;
  write(0, view);
  write(1, projection);
}

FrameExport::Claim FrameExport::claim(const engine::Object& source, std::uint64_t version) {
  const auto* cell = source.lifeCell();
  auto found = slotOf_.find(cell);
  if (found == slotOf_.end()) {
    const int slot = allocateSlot();
    slotOf_.emplace(cell, slot);
    entries_[slot] = {engine::Ref<engine::Object>(const_cast<engine::Object*>(&source)), cell, version, true};
    return {slot, Change::Type::Created};
  }
  Entry& entry = entries_.at(found->second);
  entry.seen = true;
  if (entry.version == version) return {found->second, std::nullopt};
  entry.version = version;
  return {found->second, Change::Type::Changed};
}

void FrameExport::end() {
  std::vector<int> gone;
  for (auto& [slot, entry] : entries_)
    if (!entry.seen) gone.push_back(slot);
  // The map's order is unspecified; sorting makes the Destroyed order repeatable.
  std::sort(gone.begin(), gone.end());
  for (int slot : gone) {
    slotOf_.erase(entries_.at(slot).cell);
    entries_.erase(slot);
    changes_.push_back({Change::Type::Destroyed, slot, {}});
  }
  // Added in reverse because allocateSlot takes from the back: of 3 and 5, slot 3 is reused first.
  freeSlots_.insert(freeSlots_.end(), gone.rbegin(), gone.rend());
}

}  // namespace web
