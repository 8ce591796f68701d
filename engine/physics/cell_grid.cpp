#include "engine/physics/cell_grid.h"

#include <utility>

namespace engine {

std::int64_t CellGrid::Span::cellCount() const {
  const glm::i64vec3 extent = glm::i64vec3(max) - glm::i64vec3(min) + std::int64_t{1};
  return extent.x * extent.y * extent.z;
}

glm::ivec3 CellGrid::cellOf(const glm::vec3& point) const {
  // Clamped first, so that the conversion is safe; it rounds toward zero, which a step down turns into floor
  // for negative fractions, at a fraction of std::floor's cost.
  const glm::vec3 cell = glm::clamp(point / cellSize_, glm::vec3(-kLimit), glm::vec3(kLimit));
  const glm::ivec3 truncated(cell);
  return truncated - glm::ivec3(glm::lessThan(cell, glm::vec3(truncated)));
}

std::uint64_t CellGrid::key(const glm::ivec3& cell) {
  const auto field = [](int c) { return static_cast<std::uint64_t>(c + kLimit + 1); };
  return field(cell.x) << 42 | field(cell.y) << 21 | field(cell.z);
}

inline std::size_t CellGrid::probe(std::uint64_t key) const {
  std::uint64_t mixed = key ^ (key >> 33);
  mixed *= 0xff51afd7ed558ccdULL;
  mixed ^= mixed >> 33;
  const std::size_t mask = table_.size() - 1;
  for (std::size_t i = mixed & mask;; i = (i + 1) & mask)
    if (table_[i].key == key || table_[i].key == kNoKey) return i;
}

const std::vector<std::uint32_t>* CellGrid::find(const glm::ivec3& cell) const {
  if (table_.empty()) return nullptr;
  const Cell& found = table_[probe(key(cell))];
  return found.key == kNoKey ? nullptr : &found.slots;
}

std::vector<std::uint32_t>& CellGrid::make(const glm::ivec3& cell) {
  if ((cellsMade_ + 1) * 2 > table_.size()) {
    std::vector<Cell> old = std::exchange(table_, std::vector<Cell>(std::max<std::size_t>(64, table_.size() * 2)));
    for (Cell& moved : old)
      if (moved.key != kNoKey) table_[probe(moved.key)] = std::move(moved);
  }
  const std::uint64_t wanted = key(cell);
  Cell& found = table_[probe(wanted)];
  if (found.key == kNoKey) {
    found.key = wanted;
    ++cellsMade_;
  }
  return found.slots;
}

void CellGrid::insert(std::uint32_t slot, const Span& span) {
  for (int x = span.min.x; x <= span.max.x; ++x)
    for (int y = span.min.y; y <= span.max.y; ++y)
      for (int z = span.min.z; z <= span.max.z; ++z) make({x, y, z}).push_back(slot);
  occupied_ = entries_ == 0 ? span : Span{glm::min(occupied_.min, span.min), glm::max(occupied_.max, span.max)};
  ++entries_;
}

void CellGrid::erase(std::uint32_t slot, const Span& span) {
  for (int x = span.min.x; x <= span.max.x; ++x) {
    for (int y = span.min.y; y <= span.max.y; ++y) {
      for (int z = span.min.z; z <= span.max.z; ++z) {
        std::vector<std::uint32_t>& slots = table_[probe(key({x, y, z}))].slots;
        const auto found = std::find(slots.begin(), slots.end(), slot);
        if (found == slots.end()) continue;
        *found = slots.back();
        slots.pop_back();
      }
    }
  }
  --entries_;
}

}  // namespace engine
