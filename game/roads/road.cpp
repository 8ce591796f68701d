/*
 * Links the ends of a road's lanes to their nearest neighbours at start and keeps the list of cars
 * that its congestion figures come from. Linking needs the catalogue to be in the game session by
 * then. Cars are added at the back of `cars` and erased in place, so the list stays in order of
 * entry, and `newestCarIndex` relies on that. While cars are listed, every frame ages the entries,
 * drops the cars that have left and then derives both figures.
 */
#include "game/roads/road.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "game/roads/point_catalogue.h"
#include "game/roads/network_lookup.h"
#include "game/roads/point.h"
#include "game/session/game_session.h"

namespace jamless {

namespace {

constexpr float kLinkSearchRadius = 1000;

engine::Transform* lastOf(const std::vector<engine::Ref<Point>>& lane) {
  if (lane.empty() || !lane.back()) return nullptr;
  return &lane.back()->transform();
}

void eraseFirstEntryOf(std::vector<CarOnRoad>& entries, const engine::Transform& car) {
  auto found = std::find_if(entries.begin(), entries.end(), [&](const CarOnRoad& e) { return e.car.get() == &car; });
  if (found != entries.end()) entries.erase(found);
}

}  // namespace

Road* roadOf(const engine::Transform* object) {
  return object ? object->gameObject().getComponentInParent<Road>() : nullptr;
}

void Road::onStart() {
  if (isStartUpScene(*engine())) return;
  linkToNetwork();
}

void Road::linkToNetwork() {
  const PointCatalogue* catalogues = GameSession::Of(*engine()).pointCatalogue;
  if (!catalogues) return;
  // A spawn road skips this block, so its `nextRoad` stays as it was, but its backward lane is
  // linked below.
  if (!isSpawnRoad) {
    // Roads the drawing tool builds get their links from it.
    const engine::GameObject* parent = gameObject().parent();
    if (!parent || !parent->compareTag("Road")) return;
    // The junction point is passed second, so it wins when an entry object is equally near.
    if (const engine::Transform* last = lastOf(forwardPoints))
      nextRoad = strictlyNearerOr(last->position(), nearestToLaneEnd(true, catalogues->forwardPoints),
                                  nearestToLaneEnd(true, catalogues->junctionPoints));
  }
  if (const engine::Transform* last = lastOf(backwardPoints))
    backRoad = strictlyNearerOr(last->position(), nearestToLaneEnd(false, catalogues->backwardPoints),
                                nearestToLaneEnd(false, catalogues->junctionPoints));
}

engine::Transform* Road::nearestToLaneEnd(bool forwardLane,
                                          const std::vector<engine::Ref<engine::Transform>>& list) const {
  const engine::Transform* from = lastOf(forwardLane ? forwardPoints : backwardPoints);
  return from ? nearestTo(from->position(), list, kLinkSearchRadius) : nullptr;
}

void Road::registerCar(engine::Transform& car, bool enteredForward, Road* previous) {
  // The new entry goes in at the back first, so when `previous` is this road the search meets the
  // older entry and removes that one.
  cars.push_back({car, !enteredForward, 0});
  if (previous) eraseFirstEntryOf(previous->cars, car);
}

void Road::unregisterCar(const engine::Transform& car) { eraseFirstEntryOf(cars, car); }

bool Road::lists(const engine::Transform& car) const {
  return std::any_of(cars.begin(), cars.end(), [&](const CarOnRoad& entry) { return entry.car.get() == &car; });
}

int Road::newestCarIndex(bool isForward) const {
  // A car that entered forward has `leavesByForwardEntry` unset, so the two flags differ for a
  // match.
  for (int i = static_cast<int>(cars.size()) - 1; i >= 0; --i)
    if (cars[i].leavesByForwardEntry != isForward) return i;
  return -1;
}

void Road::onFrame() { updateCongestion(); }

void Road::updateCongestion() {
  if (cars.empty()) {
    // Whole-number division: 5 points give 15 / 7 = 2.
    forwardCongestion = static_cast<float>(static_cast<int>(forwardPoints.size()) * 3 / 7);
    backwardCongestion = static_cast<float>(static_cast<int>(backwardPoints.size()) * 3 / 7);
    return;
  }
  const float frameTime = engine()->time().deltaTime();
  for (std::size_t i = 0; i < cars.size();) {
    CarOnRoad& entry = cars[i];
    entry.seconds += frameTime;
    const engine::Transform* exit = entry.leavesByForwardEntry ? forwardEntry.get() : backwardEntry.get();
    // A car that no longer exists has left the road.
    const bool left =
        !entry.car || (exit && glm::distance(entry.car->position(), exit->position()) < leaveDistance);
    // Erasing moves the next entry to index `i`, so the index must not advance or that car would
    // miss its time for this frame.
    if (left)
      cars.erase(cars.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
  const int forward = newestCarIndex(true);
  const int backward = newestCarIndex(false);
  forwardCongestion = forward < 0 ? 0 : cars[forward].seconds;
  backwardCongestion = backward < 0 ? 0 : cars[backward].seconds;
}

}  // namespace jamless
