#include "engine/physics/cell_grid.h"

namespace engine {

std::int64_t CellGrid::Span::cellCount() const {
  const glm::i64vec3 extent = glm::i64vec3(max) - glm::i64vec3(min) + std::int64_t{1};
  return extent.x * extent.y * extent.z;
}

glm::ivec3 CellGrid::cellOf(const glm::vec3& point) const {
  const glm::vec3 cell = glm::clamp(glm::floor(point / cellSize_), glm::vec3(-kLimit), glm::vec3(kLimit));
  return glm::ivec3(cell);
}

std::uint64_t CellGrid::key(const glm::ivec3& cell) {
  const auto field = [](int c) { return static_cast<std::uint64_t>(c + kLimit + 1); };
  return field(cell.x) << 42 | field(cell.y) << 21 | field(cell.z);
}

const std::vector<std::uint32_t>* CellGrid::find(const glm::ivec3& cell) const {
  const auto found = cells_.find(key(cell));
  return found == cells_.end() ? nullptr : &found->second;
}

void CellGrid::insert(std::uint32_t slot, const Span& span) {
  for (int x = span.min.x; x <= span.max.x; ++x)
    for (int y = span.min.y; y <= span.max.y; ++y)
      for (int z = span.min.z; z <= span.max.z; ++z) cells_[key({x, y, z})].push_back(slot);
  occupied_ = entries_ == 0 ? span : Span{glm::min(occupied_.min, span.min), glm::max(occupied_.max, span.max)};
  ++entries_;
}

void CellGrid::erase(std::uint32_t slot, const Span& span) {
  for (int x = span.min.x; x <= span.max.x; ++x) {
    for (int y = span.min.y; y <= span.max.y; ++y) {
      for (int z = span.min.z; z <= span.max.z; ++z) {
        std::vector<std::uint32_t>& slots = cells_[key({x, y, z})];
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
