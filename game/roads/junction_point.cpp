/*
 * Links a junction entry to the road network at start-up by searching the session's point
 * catalogue. It finds the lane point close to the entry itself, then for each way the forward or
 * backward entry object near the way's last control point. Without a catalogue the links stay as
 * they were.
 */
#include "game/roads/junction_point.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/spline/spline.h"
#include "game/roads/point_catalogue.h"
#include "game/roads/network_lookup.h"
#include "game/session/game_session.h"

namespace jamless {

namespace {

constexpr float kLaneSearchRadius = 30;
constexpr float kExitSearchRadius = 5000;

const engine::Spline* waySpline(const std::vector<JunctionWay>& ways, int index) {
  // Any index outside the list gives null, so callers need only one check for a bad index and a
  // missing spline.
  return index >= 0 && index < static_cast<int>(ways.size()) ? ways[index].spline.get() : nullptr;
}

glm::vec3 wayExitPosition(const engine::Spline& spline) { return spline.pointPosition(spline.pointCount() - 1); }

}  // namespace

void JunctionPoint::onStart() {
  if (isStartUpScene(*engine())) return;
  fillSpawnerLists(*engine(), spawners, choiceBySpawner);
  linkToNetwork();
}

void JunctionPoint::linkToNetwork() {
  const PointCatalogue* catalogues = GameSession::Of(*engine()).pointCatalogue;
  if (!catalogues) return;
  laneIn = nearestLanePoint(catalogues->lanePoints);
  // There are three exit slots, so a fourth way would stay unlinked, and with two ways the third
  // slot is left alone.
  const int linked = std::min(static_cast<int>(exits.size()), static_cast<int>(ways.size()));
  for (int k = 0; k < linked; ++k) {
    const engine::Spline* way = waySpline(ways, k);
    if (!way) continue;
    exits[k] =
        strictlyNearerOr(wayExitPosition(*way), nearestEntry(true, k), nearestEntry(false, k));
  }
}

engine::Transform* JunctionPoint::nearestLanePoint(const std::vector<engine::Ref<engine::Transform>>& list) const {
  return nearestTo(transform().position(), list, kLaneSearchRadius);
}

engine::Transform* JunctionPoint::nearestEntry(bool isForward, int roadIndex) const {
  const PointCatalogue* catalogues = GameSession::Of(*engine()).pointCatalogue;
  const engine::Spline* way = waySpline(ways, roadIndex);
  if (!catalogues || !way) return nullptr;
  // Measured from where the way ends, not from this entry as the lane search is.
  return nearestTo(wayExitPosition(*way), isForward ? catalogues->forwardPoints : catalogues->backwardPoints,
                   kExitSearchRadius);
}

}  // namespace jamless
