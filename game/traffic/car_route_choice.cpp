#include <algorithm>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/services/log.h"
#include "engine/spline/spline_follower.h"
#include "game/roads/junction_point.h"
#include "game/roads/point.h"
#include "game/roads/road.h"
#include "game/roads/route_controller.h"
#include "game/session/game_session.h"
#include "game/traffic/car_controller.h"
#include "game/traffic/car_spawner.h"

namespace jamless {

namespace {
// The end-of-spline thresholds are single-precision constants compared with the double percent.
constexpr double kSplineEnd = 0.99f;
constexpr double kSplineStart = 0.01f;
constexpr float kNoTraffic = 100000;

engine::GameObject& HitObject(const engine::RaycastHit& hit) { return hit.collider->gameObject(); }
}  // namespace

void PutOnSpline(engine::SplineFollower& follower, engine::Spline* spline, bool forward) {
  follower.spline = spline;
  if (spline) spline->rebuild();
  follower.direction = forward ? engine::Direction::Forward : engine::Direction::Backward;
  follower.setPercent(forward ? 0.0 : 1.0);
}

bool CarControllerNew::isAtSplineEnd() const {
  if (!follower) return false;
  return follower->direction == engine::Direction::Forward ? follower->percent() >= kSplineEnd
                                                           : follower->percent() <= kSplineStart;
}

JunctionPoint* CarControllerNew::crossedJunctionPoint() const {
  return juntionPointTransfom ? juntionPointTransfom->gameObject().getComponent<JunctionPoint>() : nullptr;
}

void CarControllerNew::ShowBody(engine::Transform* body, engine::Transform* hidden) {
  if (hidden) hidden->gameObject().setActive(false);
  carModel = body;
  if (body) body->gameObject().setActive(true);
}

void CarControllerNew::SetNewRoad(const engine::RaycastHit& hit, bool isForward) {
  if (!isAtSplineEnd()) return;
  if (isForward && carModel.get() != rightCar.get()) ShowBody(rightCar, leftCar);
  if (!isForward && carModel.get() != leftCar.get()) ShowBody(leftCar, rightCar);
  if (leftCar) leftCar->setLocalEulerAngles({0, 180, 0});
  if (rightCar) rightCar->setLocalEulerAngles({0, 0, 0});

  engine::GameObject& entry = HitObject(hit);
  if (&entry.transform() == lastCollisionPoint.get()) return;
  if (carModel) {
    initialPosition = carModel->position();
    initialRotation = carModel->rotation();
  }
  engine::GameObject* roadObject = entry.parent();
  Road* road = roadObject ? roadObject->getComponent<Road>() : nullptr;
  if (!road) return;
  road->SetNewCarForTrafficSituation(transform(), isForward);
  lastOnTheRoad = road;
  if (follower) PutOnSpline(*follower, road->spline, isForward);
  lastCollisionPoint = entry.transform();
}

void CarControllerNew::SetNewJunction(const engine::RaycastHit& hit) {
  carEndPointValueTOP = follower ? follower->percent() : 0.0;
  kavsakTipi = "SetnewRoad";
  if (!isAtSplineEnd()) return;
  engine::GameObject& entry = HitObject(hit);
  if (&entry.transform() == lastCollisionPoint.get()) return;
  JunctionPoint* point = entry.getComponent<JunctionPoint>();
  if (!point || point->junctionRoads.empty()) return;

  if (carModel) {
    initialPosition = carModel->position();
    initialRotation = carModel->rotation();
  }
  if (carModel.get() != rightCar.get()) {
    if (leftCar) leftCar->gameObject().setActive(false);
    carModel = rightCar;
  }
  isInJunction = true;
  juntionPointTransfom = point->transform();

  int exit = 0;
  if (const std::string missing = MissingForExitChoice(*point); !missing.empty())
    engine()->log().line("HATALIIII BÖLÜM " + missing);
  else
    exit = FindNearestRoad(point->junctionRoads, *point->backRoad->gameObject().getComponent<Point>());
  selectedPointIndex = exit;
  JunctionWays& way = point->junctionRoads[exit];
  way.inCars.emplace_back(transform());
  if (follower) PutOnSpline(*follower, way.spline, true);
  lastCollisionPoint = entry.transform();
  if (rightCar) rightCar->gameObject().setActive(true);
}

std::string CarControllerNew::MissingForExitChoice(const JunctionPoint& point) const {
  const std::string where = " at " + point.gameObject().name();
  if (!point.backRoad) return "NullReferenceException: no backRoad" + where;
  if (!point.backRoad->gameObject().getComponent<Point>())
    return "NullReferenceException: backRoad " + point.backRoad->gameObject().name() + " is not a Point" + where;
  if (!GameSession::Of(*engine()).routes) return "NullReferenceException: no RouteController" + where;
  if (!target) return "NullReferenceException: the car has no target" + where;
  for (const JunctionWays& way : point.junctionRoads)
    if (!way.spline) return "NullReferenceException: a way without a spline" + where;
  return {};
}

int CarControllerNew::FindNearestRoad(const std::vector<JunctionWays>& waylist, const Point& point) {
  const std::vector<engine::Ref<Point>> route = GetNeareastRoute(point);
  // A route that ends at this point names no exit, like an empty one.
  if (route.size() < 2 || !route[1]) return 0;
  const glm::vec3 next = route[1]->transform().position();
  float best = 100000;
  int result = 0;
  for (int i = 0; i < static_cast<int>(waylist.size()); ++i) {
    const engine::Spline* spline = waylist[i].spline;
    if (!spline) continue;
    const float d = glm::distance(spline->pointPosition(spline->pointCount() - 1), next);
    if (best > d) {
      result = i;
      best = d;
    }
  }
  return result;
}

std::vector<engine::Ref<Point>> CarControllerNew::GetNeareastRoute(const Point& point) {
  allTargets.clear();
  std::vector<engine::Ref<Point>> chosen;
  std::size_t best = 10000;
  for (const RouteChild* route : OwnRoutes()) {
    std::vector<engine::Ref<Point>> clipped = ClipRoute(route->routeChild, point);
    if (clipped.empty()) continue;
    TargetPointList& candidate = allTargets.emplace_back();
    candidate.trafficValue = GetTrafficTotalValue(clipped);
    if (clipped.size() < best) {
      candidate.isMoreNearest = true;
      best = clipped.size();
      chosen = clipped;
    }
    candidate.list = std::move(clipped);
  }
  return chosen;
}

std::vector<engine::Ref<Point>> CarControllerNew::ClipRoute(const std::vector<engine::Ref<Point>>& list,
                                                            const Point& currentPoint) {
  auto from = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &currentPoint; });
  return {from, list.end()};
}

// Every junction on the way costs 30 and every road stretch its lane's congestion figure, once per stretch.
float CarControllerNew::GetTrafficTotalValue(const std::vector<engine::Ref<Point>>& currentlist) {
  float total = 0;
  const Road* previous = nullptr;
  for (const auto& point : currentlist) {
    if (!point) continue;
    if (point->isJunctionPoint) total += 30;
    const Road* road = RoadOf(&point->transform());
    if (road == previous) continue;
    previous = road;
    if (road)
      total += point->direction == Point::Direction::backward ? road->TrafficStiuationBackwardValue
                                                              : road->TrafficStiuationForwardValue;
  }
  return total;
}

int CarControllerNew::GetLowTrafficRoute() const {
  float lowest = kNoTraffic;
  int result = 0;
  for (int i = 0; i < static_cast<int>(allTargets.size()); ++i) {
    if (allTargets[i].trafficValue < lowest) {
      lowest = allTargets[i].trafficValue;
      result = i;
    }
  }
  return result;
}

int CarControllerNew::GetTrafficValue() const { return GetLowTrafficRoute(); }

float CarControllerNew::GetListTrafficValue(const std::vector<engine::Ref<Point>>& list) const {
  for (const TargetPointList& candidate : allTargets)
    if (isListsSame(candidate.list, list)) return candidate.trafficValue;
  return kNoTraffic;
}

bool CarControllerNew::isListsSame(const std::vector<engine::Ref<Point>>& list1,
                                   const std::vector<engine::Ref<Point>>& list2) {
  return std::equal(list1.begin(), list1.end(), list2.begin(), list2.end(),
                    [](const auto& a, const auto& b) { return a.get() == b.get(); });
}

void CarControllerNew::AddListToOtherList(std::vector<engine::Ref<Point>>& list,
                                          const std::vector<engine::Ref<Point>>& other) {
  list.assign(other.begin(), other.end());
}

bool CarControllerNew::isPointInOurRoad(const Point& juntionPoint, const engine::Transform* neareastPoint) {
  const Road* road = RoadOf(&juntionPoint.transform());
  if (!road) return false;
  auto isIt = [&](const auto& point) { return point && &point->transform() == neareastPoint; };
  return std::any_of(road->forwardPoints.begin(), road->forwardPoints.end(), isIt) ||
         std::any_of(road->backwardPoints.begin(), road->backwardPoints.end(), isIt);
}

const std::vector<engine::Ref<engine::Spline>>* CarControllerNew::GetWaitRoadSplines() const {
  const JunctionPoint* point = crossedJunctionPoint();
  if (!point || selectedPointIndex >= static_cast<int>(point->junctionRoads.size())) return nullptr;
  const engine::Spline* ours = point->junctionRoads[selectedPointIndex].spline;
  const std::vector<engine::Ref<engine::Spline>>* found = nullptr;
  for (const WaitRoad& wait : point->waitRoads)
    if (wait.ourRoadSpline.get() == ours) found = &wait.waitRoadSplines;
  return found;
}

// Free when no car is on the first half of a conflicting way, at any junction point of the level. A way's spline
// lies under the one junction point that lists it (the network builder makes them so), so that point is the only
// one to look at: searching the whole level on every entry would make the traffic's cost grow with the map.
bool CarControllerNew::isJunctionSuitable() const {
  const auto* waits = GetWaitRoadSplines();
  if (!waits) return true;
  for (const auto& wait : *waits) {
    const JunctionPoint* point = wait ? wait->gameObject().getComponentInParent<JunctionPoint>() : nullptr;
    if (!point || !point->gameObject().compareTag("junctionPoint") || !point->gameObject().activeInHierarchy())
      continue;
    for (const JunctionWays& way : point->junctionRoads) {
      if (way.spline.get() != wait.get()) continue;
      for (const auto& car : way.inCars) {
        const CarControllerNew* crossing = car ? car->gameObject().getComponent<CarControllerNew>() : nullptr;
        if (crossing && crossing->isInJunctionStep2) return false;
      }
    }
  }
  return true;
}

bool CarControllerNew::isCarSplineSamePointSpline(const engine::RaycastHit& hit) const {
  const engine::Spline* spline = HitObject(hit).getComponentInParent<engine::Spline>();
  return follower && spline == follower->spline.get();
}

}  // namespace jamless
