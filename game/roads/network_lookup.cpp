#include "game/roads/network_lookup.h"

#include <glm/geometric.hpp>
#include <limits>

#include "engine/core/engine.h"
#include "game/roads/route_controller.h"
#include "game/session/game_session.h"
#include "game/traffic/car_spawner.h"

namespace jamless {

bool IsStartUpScene(const engine::Engine& engine) { return engine.sceneName() == "_SplashScene"; }

engine::Transform* NearestTo(const glm::vec3& from, const std::vector<engine::Ref<engine::Transform>>& list,
                             float limit) {
  engine::Transform* best = nullptr;
  float bestDistance = limit;
  for (engine::Transform* candidate : list) {
    if (!candidate) continue;
    const float distance = glm::distance(from, candidate->position());
    if (distance < bestDistance) {
      best = candidate;
      bestDistance = distance;
    }
  }
  return best;
}

engine::Transform* StrictlyNearerOr(const glm::vec3& from, engine::Transform* a, engine::Transform* b) {
  constexpr float kAbsent = std::numeric_limits<float>::infinity();
  const float toA = a ? glm::distance(from, a->position()) : kAbsent;
  const float toB = b ? glm::distance(from, b->position()) : kAbsent;
  return toA < toB ? a : b;
}

void FillSpawnerLists(engine::Engine& game, std::vector<engine::Ref<CarSpawner>>& spawnPoints,
                      std::vector<int>& alternativeCount, std::vector<int>& usedAlternativeCount, int alternatives) {
  const RouteController* routes = GameSession::Of(game).routes;
  if (!routes) return;
  // One entry per spawner of the level at every point: grown one by one, the lists of a large level would
  // hold nearly as much again in spare room.
  const std::size_t count = routes->allSpawnRoads.size();
  spawnPoints.reserve(spawnPoints.size() + count);
  alternativeCount.reserve(alternativeCount.size() + count);
  usedAlternativeCount.reserve(usedAlternativeCount.size() + count);
  for (const engine::Ref<CarSpawner>& spawner : routes->allSpawnRoads) {
    spawnPoints.emplace_back(spawner);
    alternativeCount.push_back(alternatives);
    usedAlternativeCount.push_back(0);
  }
}

}  // namespace jamless
