/*
 * Holds the distance searches that roads link with and the filling of the per-spawner lists that
 * points carry. The searches only compare positions and hand back an existing transform or null,
 * so the result of one can be fed into another. The filling reads the route controller from the
 * game session, so that has to be registered there first.
 */
#include "game/roads/network_lookup.h"

#include <glm/geometric.hpp>
#include <limits>

#include "engine/core/engine.h"
#include "game/roads/car_spawner.h"
#include "game/roads/route_controller.h"
#include "game/session/game_session.h"

namespace jamless {

bool isStartUpScene(const engine::Engine& engine) { return engine.sceneName() == "_SplashScene"; }

engine::Transform* nearestTo(const glm::vec3& from, const std::vector<engine::Ref<engine::Transform>>& list,
                             float limit) {
  engine::Transform* best = nullptr;
  // Starting from the limit lets one strict comparison serve both rules: at limit 1000, an object
  // exactly 1000 away is refused.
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

engine::Transform* strictlyNearerOr(const glm::vec3& from, engine::Transform* a, engine::Transform* b) {
  constexpr float kAbsent = std::numeric_limits<float>::infinity();
  const float toA = a ? glm::distance(from, a->position()) : kAbsent;
  const float toB = b ? glm::distance(from, b->position()) : kAbsent;
  // With both missing, infinity is not less than infinity, so the result is `b`, which is null.
  return toA < toB ? a : b;
}

void fillSpawnerLists(engine::Engine& game, std::vector<engine::Ref<CarSpawner>>& spawners,
                      std::vector<int>& choiceBySpawner) {
  const RouteController* routes = GameSession::Of(game).routes;
  if (!routes) return;
  // One entry per spawner of the level at every point: grown one by one, the lists of a large level would
  // hold nearly as much again in spare room.
  const std::size_t count = routes->spawners.size();
  spawners.reserve(spawners.size() + count);
  choiceBySpawner.reserve(choiceBySpawner.size() + count);
  for (const engine::Ref<CarSpawner>& spawner : routes->spawners) {
    spawners.emplace_back(spawner);
    choiceBySpawner.push_back(0);
  }
}

}  // namespace jamless
