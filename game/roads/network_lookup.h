#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/transform.h"

namespace engine {
class Engine;
}

namespace jamless {

class CarSpawner;

// The start-up scene only warms templates up; nothing there links.
bool isStartUpScene(const engine::Engine& engine);

// The element of `list` nearest to `from` and strictly nearer than `limit`; the earliest of equally near ones wins.
engine::Transform* nearestTo(const glm::vec3& from, const std::vector<engine::Ref<engine::Transform>>& list,
                             float limit);

// `a` when it is strictly nearer to `from` than `b`, otherwise `b`; a missing candidate is infinitely far.
engine::Transform* strictlyNearerOr(const glm::vec3& from, engine::Transform* a, engine::Transform* b);

// Appends every spawner of the level to a per-spawner list, with a choice counter at 0 beside it. The spawners are
// those of the route controller of `game`, listed once when it was created, so every such list shares its order;
// without a route controller nothing is appended.
void fillSpawnerLists(engine::Engine& game, std::vector<engine::Ref<CarSpawner>>& spawners,
                      std::vector<int>& choiceBySpawner);

}  // namespace jamless
