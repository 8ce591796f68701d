#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <vector>

#include "engine/physics/shapes.h"

namespace engine {

// The slots of one cell. The first few sit in the table entry itself, so a look-up that finds a cell of a
// handful of colliders reads one cache line.
class alignas(64) GridCell {
 public:
  template <class Visit>
  void forEach(Visit visit) const {
    // One call site, so that the visitor inlines.
    for (std::uint32_t i = 0; i < count_; ++i) visit(i < kInside ? first_[i] : rest_[i - kInside]);
  }

 private:
  friend class CellGrid;
  static constexpr std::uint64_t kNoKey = ~std::uint64_t{0};
  static constexpr std::uint32_t kInside = 7;
  void push(std::uint32_t slot);
  // The last slot takes the place of the one erased. False when the cell does not list the slot.
  bool erase(std::uint32_t slot);
  std::uint32_t& at(std::uint32_t i) { return i < kInside ? first_[i] : rest_[i - kInside]; }

  std::uint64_t key_ = kNoKey;
  std::uint32_t count_ = 0;
  std::array<std::uint32_t, kInside> first_{};
  std::vector<std::uint32_t> rest_;
};

// Uniform grid of cubic cells, hashed so that it needs no bounds set in advance: each cell lists the slots
// whose bounds touch it. A ray visits the cells it crosses in order (3D-DDA), so its cost follows its length
// and the crowd along it, not the number of slots.
class CellGrid {
 public:
  // Inclusive range of cells.
  struct Span {
    glm::ivec3 min{0};
    glm::ivec3 max{-1};
    bool operator==(const Span&) const = default;
    std::int64_t cellCount() const;
  };

  explicit CellGrid(float cellSize) : cellSize_(cellSize) {}

  Span span(const Aabb& box) const { return {cellOf(box.min), cellOf(box.max)}; }
  // Whether span(box) is `span`, for a valid box, at a fraction of the cost; false for a box that is not valid. A
  // moving collider mostly stays within its cells.
  bool spans(const Span& span, const Aabb& box) const;
  void insert(std::uint32_t slot, const Span& span);
  void erase(std::uint32_t slot, const Span& span);

  template <class Visit>
  void forEachSlot(const Span& span, Visit visit) const {
    for (int x = span.min.x; x <= span.max.x; ++x)
      for (int y = span.min.y; y <= span.max.y; ++y)
        for (int z = span.min.z; z <= span.max.z; ++z)
          if (const GridCell* cell = find({x, y, z})) cell->forEach(visit);
  }

  // Hands visit(cell, leave) each cell the ray crosses within maxDistance, nearest first, with the distance at
  // which the ray leaves the cell; stops when visit returns false.
  template <class Visit>
  void walk(const Ray& ray, float maxDistance, Visit visit) const;

 private:
  // Open addressing with linear probing: a look-up reads one table entry, where a node-based map chases
  // several pointers. Cells stay once made, so nothing is ever deleted from the table.
  static constexpr std::uint64_t kNoKey = GridCell::kNoKey;
  // GridCell coordinates are kept within ±2^20 so that three fit one key.
  static constexpr int kLimit = (1 << 20) - 1;
  static inline const GridCell kEmpty;

  glm::ivec3 cellOf(const glm::vec3& point) const;
  static std::uint64_t key(const glm::ivec3& cell);
  // The entry holding the key, or the free one where it would go.
  std::size_t probe(std::uint64_t key) const;
  const GridCell* find(const glm::ivec3& cell) const;
  GridCell& make(const glm::ivec3& cell);

  float cellSize_;
  std::vector<GridCell> table_;  // a power of two long, at most half full
  std::size_t cellsMade_ = 0;
  // Every cell ever used lies inside; a ray outside it meets nothing, so unbounded rays end.
  Span occupied_;
  std::size_t entries_ = 0;
};

template <class Visit>
void CellGrid::walk(const Ray& ray, float maxDistance, Visit visit) const {
  const Aabb world{glm::vec3(occupied_.min) * cellSize_, glm::vec3(occupied_.max + 1) * cellSize_};
  float enter = 0.0f;
  float exit = 0.0f;
  if (entries_ == 0 || !world.clip(ray, maxDistance, enter, exit)) return;

  glm::ivec3 cell = glm::clamp(cellOf(ray.at(enter)), occupied_.min, occupied_.max);
  glm::ivec3 step(0);
  glm::vec3 next(std::numeric_limits<float>::infinity());  // distance to the next boundary on each axis
  glm::vec3 delta(std::numeric_limits<float>::infinity());
  for (int i = 0; i < 3; ++i) {
    const float d = ray.direction[i];
    if (d == 0.0f) continue;
    step[i] = d > 0.0f ? 1 : -1;
    const float boundary = static_cast<float>(cell[i] + (d > 0.0f ? 1 : 0)) * cellSize_;
    next[i] = (boundary - ray.origin[i]) / d;
    delta[i] = cellSize_ / std::abs(d);
  }
  while (true) {
    const int axis = next.x <= next.y ? (next.x <= next.z ? 0 : 2) : (next.y <= next.z ? 1 : 2);
    const float leave = std::min(next[axis], exit);
    const GridCell* found = find(cell);
    if (!visit(found ? *found : kEmpty, leave)) return;
    if (leave >= exit) return;
    cell[axis] += step[axis];
    if (cell[axis] < occupied_.min[axis] || cell[axis] > occupied_.max[axis]) return;
    next[axis] += delta[axis];
  }
}

}  // namespace engine
