#include "game/roads/junction_point.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/spline/spline.h"
#include "game/building/runtime_road_creator.h"
#include "game/roads/network_lookup.h"
#include "game/session/game_session.h"

namespace jamless {

namespace {

constexpr float kLaneSearchRadius = 30;
constexpr float kExitSearchRadius = 5000;
constexpr int kLinkedWays = 3;

const engine::Spline* WaySpline(const std::vector<JunctionWays>& ways, int index) {
  return index >= 0 && index < static_cast<int>(ways.size()) ? ways[index].spline.get() : nullptr;
}

glm::vec3 WayExitPosition(const engine::Spline& spline) { return spline.pointPosition(spline.pointCount() - 1); }

}  // namespace

void JunctionPoint::onStart() {
  if (IsStartUpScene(*engine())) return;
  FillSpawnerLists(*engine(), spawnPoints, alternativeCount, usedAlternativeCount,
                   static_cast<int>(junctionRoads.size()));
  FindBackwardAndForwardRoad();
}

void JunctionPoint::FindBackwardAndForwardRoad() {
  const RuntimeRoadCreator* catalogues = GameSession::Of(*engine()).roadCreator;
  if (!catalogues) return;
  backRoad = FindPointStart(catalogues->points);
  engine::Ref<engine::Transform>* exits[kLinkedWays] = {&nextRoad1, &nextRoad2, &nextRoad3};
  const int linked = std::min(kLinkedWays, static_cast<int>(junctionRoads.size()));
  for (int k = 0; k < linked; ++k) {
    const engine::Spline* way = WaySpline(junctionRoads, k);
    if (!way) continue;
    *exits[k] =
        StrictlyNearerOr(WayExitPosition(*way), FindForwardBackwardPoint(true, k), FindForwardBackwardPoint(false, k));
  }
}

engine::Transform* JunctionPoint::FindPointStart(const std::vector<engine::Ref<engine::Transform>>& list) const {
  return NearestTo(transform().position(), list, kLaneSearchRadius);
}

engine::Transform* JunctionPoint::FindForwardBackwardPoint(bool isForward, int roadIndex) const {
  const RuntimeRoadCreator* catalogues = GameSession::Of(*engine()).roadCreator;
  const engine::Spline* way = WaySpline(junctionRoads, roadIndex);
  if (!catalogues || !way) return nullptr;
  return NearestTo(WayExitPosition(*way), isForward ? catalogues->forwardPoints : catalogues->backwardPoints,
                   kExitSearchRadius);
}

}  // namespace jamless
