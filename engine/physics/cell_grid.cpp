#include "engine/physics/cell_grid.h"

#include <utility>

#include "engine/core/invariant.h"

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

bool CellGrid::spans(const Span& span, const Aabb& box) const {
  // cellOf is the floor of the same quotient, and floor(q) == c exactly when c <= q < c + 1. NaN and infinities
  // fail these, and so does a box turned inside out; a clamped span fails them too, and is left to span().
  for (int i = 0; i < 3; ++i) {
    const float low = box.min[i] / cellSize_;
    const float high = box.max[i] / cellSize_;
    if (!(low <= high && static_cast<float>(span.min[i]) <= low && low < static_cast<float>(span.min[i] + 1) &&
          static_cast<float>(span.max[i]) <= high && high < static_cast<float>(span.max[i] + 1)))
      return false;
  }
  return true;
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
    if (table_[i].key_ == key || table_[i].key_ == kNoKey) return i;
}

void GridCell::push(std::uint32_t slot) {
  if (count_ < kInside)
    first_[count_] = slot;
  else
    rest_.push_back(slot);
  ++count_;
}

bool GridCell::erase(std::uint32_t slot) {
  for (std::uint32_t i = 0; i < count_; ++i) {
    if (at(i) != slot) continue;
    at(i) = at(count_ - 1);
    if (count_ > kInside) rest_.pop_back();
    --count_;
    return true;
  }
  return false;
}

const GridCell* CellGrid::find(const glm::ivec3& cell) const {
  if (table_.empty()) return nullptr;
  const GridCell& found = table_[probe(key(cell))];
  return found.key_ == kNoKey ? nullptr : &found;
}

GridCell& CellGrid::make(const glm::ivec3& cell) {
  if ((cellsMade_ + 1) * 2 > table_.size()) {
    std::vector<GridCell> old =
        std::exchange(table_, std::vector<GridCell>(std::max<std::size_t>(64, table_.size() * 2)));
    for (GridCell& moved : old)
      if (moved.key_ != kNoKey) table_[probe(moved.key_)] = std::move(moved);
  }
  const std::uint64_t wanted = key(cell);
  GridCell& found = table_[probe(wanted)];
  if (found.key_ == kNoKey) {
    found.key_ = wanted;
    ++cellsMade_;
  }
  return found;
}

void CellGrid::insert(std::uint32_t slot, const Span& span) {
  for (int x = span.min.x; x <= span.max.x; ++x)
    for (int y = span.min.y; y <= span.max.y; ++y)
      for (int z = span.min.z; z <= span.max.z; ++z) make({x, y, z}).push(slot);
  occupied_ = entries_ == 0 ? span : Span{glm::min(occupied_.min, span.min), glm::max(occupied_.max, span.max)};
  ++entries_;
}

void CellGrid::erase(std::uint32_t slot, const Span& span) {
  for (int x = span.min.x; x <= span.max.x; ++x) {
    for (int y = span.min.y; y <= span.max.y; ++y) {
      for (int z = span.min.z; z <= span.max.z; ++z) {
        // A slot leaves with the span it was inserted under, so every cell of it lists the slot.
        [[maybe_unused]] const bool listed = table_[probe(key({x, y, z}))].erase(slot);
        ENGINE_INVARIANT(listed, "slot " << slot << " missing from cell (" << x << ", " << y << ", " << z
                                         << ") of the span it leaves");
      }
    }
  }
  --entries_;
}

}  // namespace engine
