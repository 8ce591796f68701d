#include "game/roads/road.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "game/building/runtime_road_creator.h"
#include "game/roads/network_lookup.h"
#include "game/roads/point.h"
#include "game/session/game_session.h"
#include "game/traffic/car_controller.h"

namespace jamless {

namespace {

constexpr float kLinkSearchRadius = 1000;

engine::Transform* LastOf(const std::vector<engine::Ref<Point>>& lane) {
  if (lane.empty() || !lane.back()) return nullptr;
  return &lane.back()->transform();
}

void EraseFirstEntryOf(std::vector<OnRoadCar>& entries, const engine::Transform& car) {
  auto found = std::find_if(entries.begin(), entries.end(), [&](const OnRoadCar& e) { return e.car.get() == &car; });
  if (found != entries.end()) entries.erase(found);
}

}  // namespace

Road* RoadOf(const engine::Transform* object) {
  return object ? object->gameObject().getComponentInParent<Road>() : nullptr;
}

void Road::onStart() {
  if (IsStartUpScene(*engine())) return;
  FindBackwardAndForwardRoad();
}

void Road::FindBackwardAndForwardRoad() {
  const RuntimeRoadCreator* catalogues = GameSession::Of(*engine()).roadCreator;
  if (!catalogues) return;
  if (!isFirstRoad) {
    // Roads the drawing tool builds get their links from it.
    const engine::GameObject* parent = gameObject().parent();
    if (!parent || !parent->compareTag("Road")) return;
    if (const engine::Transform* last = LastOf(forwardPoints))
      nextRoad = StrictlyNearerOr(last->position(), FindPoint("Forward", catalogues->forwardPoints),
                                  FindPoint("Forward", catalogues->juntionPoints));
  }
  if (const engine::Transform* last = LastOf(backwardPoints))
    backRoad = StrictlyNearerOr(last->position(), FindPoint("Backward", catalogues->backwardPoints),
                                FindPoint("Backward", catalogues->juntionPoints));
}

engine::Transform* Road::FindPoint(std::string_view type,
                                   const std::vector<engine::Ref<engine::Transform>>& list) const {
  const engine::Transform* from = LastOf(type == "Forward" ? forwardPoints : backwardPoints);
  return from ? NearestTo(from->position(), list, kLinkSearchRadius) : nullptr;
}

void Road::SetNewCarForTrafficSituation(engine::Transform& car, bool isEnterForwardPoint) {
  carsOnTheRoad.push_back({car, !isEnterForwardPoint, 0});
  RemoveCarOnTheRoad(car);
}

void Road::RemoveCarOnTheRoad(const engine::Transform& removeCar) {
  const auto* controller = removeCar.gameObject().getComponent<CarControllerNew>();
  if (controller && controller->lastOnTheRoad) EraseFirstEntryOf(controller->lastOnTheRoad->carsOnTheRoad, removeCar);
}

void Road::DestroyCar(const engine::Transform& car) { EraseFirstEntryOf(carsOnTheRoad, car); }

int Road::LastCarIndex(bool isForward) const {
  for (int i = static_cast<int>(carsOnTheRoad.size()) - 1; i >= 0; --i)
    if (carsOnTheRoad[i].destroyifNearForwadPoint != isForward) return i;
  return -1;
}

void Road::onFrame() { UpdateTrafficSituation(); }

void Road::UpdateTrafficSituation() {
  if (carsOnTheRoad.empty()) {
    TrafficStiuationForwardValue = static_cast<float>(static_cast<int>(forwardPoints.size()) * 3 / 7);
    TrafficStiuationBackwardValue = static_cast<float>(static_cast<int>(backwardPoints.size()) * 3 / 7);
    return;
  }
  const float frameTime = engine()->time().deltaTime();
  for (std::size_t i = 0; i < carsOnTheRoad.size();) {
    OnRoadCar& entry = carsOnTheRoad[i];
    entry.time += frameTime;
    const engine::Transform* exit = entry.destroyifNearForwadPoint ? forwardPoint.get() : backwardPoint.get();
    // A car that no longer exists has left the road.
    const bool left =
        !entry.car || (exit && glm::distance(entry.car->position(), exit->position()) < destroyCarMinDist);
    if (left)
      carsOnTheRoad.erase(carsOnTheRoad.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
  const int forward = LastCarIndex(true);
  const int backward = LastCarIndex(false);
  TrafficStiuationForwardValue = forward < 0 ? 0 : carsOnTheRoad[forward].time;
  TrafficStiuationBackwardValue = backward < 0 ? 0 : carsOnTheRoad[backward].time;
}

}  // namespace jamless
