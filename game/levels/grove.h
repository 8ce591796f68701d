#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/component.h"

namespace jamless {

// A level's trees, one child object each, standing at its foot and scaled to its height. They grow only on open
// ground, but a player road may later be built over one: a tree must never hide a road, so every tree whose crown
// reaches over a new player road gives way to it for the rest of the level.
class Grove final : public engine::ComponentOf<Grove> {
 public:
  // How far a tree's crown reaches from its trunk, as a share of its height.
  static constexpr float kCrownReach = 0.35f;

  void onCreate() override;
  void onDestroy() override;

  // Hides every tree whose crown reaches over the road through `points` (world points, in order).
  void clearAlong(const std::vector<glm::vec3>& points);

 private:
  int eventsKey_ = -1;
};

}  // namespace jamless
