/*
 * Moves a car from the end of its spline onto the next road or into a junction, and tells whether
 * the junction way it took is free. Both entries start from a ray hit and act only once the
 * follower has reached the end of its spline; the last accepted entry is kept as a marker, so it
 * is not taken twice in a row. At a junction the way ending nearest the next point of the shortest
 * route is chosen, and its stored index is what the conflict check reads later.
 */
#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/invariant.h"
#include "engine/physics/physics.h"
#include "engine/services/log.h"
#include "engine/spline/spline_follower.h"
#include "game/roads/car_spawner.h"
#include "game/roads/junction_point.h"
#include "game/roads/point.h"
#include "game/roads/road.h"
#include "game/roads/route_controller.h"
#include "game/session/game_session.h"
#include "game/traffic/car.h"

namespace jamless {

namespace {
// The end-of-spline thresholds are single-precision constants compared with the double percent.
constexpr double kSplineEnd = 0.99f;
// Widened to double, 0.99f is slightly above 0.99 and 0.01f slightly below 0.01, so a percent of
// exactly 0.99 or 0.01 does not yet count as the end.
constexpr double kSplineStart = 0.01f;

engine::GameObject& hitObject(const engine::RaycastHit& hit) { return hit.collider->gameObject(); }

// The points of `route` from `from` on; none when the route does not pass it.
std::vector<engine::Ref<Point>> restOfRoute(const std::vector<engine::Ref<Point>>& route, const Point& from) {
  // Points are matched by address, not position. The result starts with `from` itself, which puts
  // the next point at index 1.
  auto at = std::find_if(route.begin(), route.end(), [&](const auto& p) { return p.get() == &from; });
  return {at, route.end()};
}
}  // namespace

// Percent runs along the spline's own direction, so a backward car starts at 1.0. With a null
// spline the direction and percent are still set.
void putOnSpline(engine::SplineFollower& follower, engine::Spline* spline, bool forward) {
  follower.spline = spline;
  if (spline) spline->rebuild();
  follower.direction = forward ? engine::Direction::Forward : engine::Direction::Backward;
  follower.setPercent(forward ? 0.0 : 1.0);
}

bool Car::atSplineEnd() const {
  const engine::SplineFollower* follower = motion_.follower;
  if (!follower) return false;
  return follower->direction == engine::Direction::Forward ? follower->percent() >= kSplineEnd
                                                           : follower->percent() <= kSplineStart;
}

JunctionPoint* Car::junctionPoint() const {
  return route_.junctionEntry ? route_.junctionEntry->gameObject().getComponent<JunctionPoint>() : nullptr;
}

void Car::showBody(engine::Transform* shown, engine::Transform* hidden) {
  if (hidden) hidden->gameObject().setActive(false);
  motion_.body = shown;
  if (shown) shown->gameObject().setActive(true);
}

// The previous road is handed to registerCar and must no longer list the car once that returns,
// unless it is the same road being entered again.
void Car::registerOnRoad(Road& road, bool enteredForward) {
  Road* previous = route_.registeredRoad;
  road.registerCar(transform(), enteredForward, previous);
  ENGINE_INVARIANT(
      !previous || previous == &road || !previous->lists(transform()),
      "a car entering " << road.gameObject().name() << " is still listed on " << previous->gameObject().name());
  route_.registeredRoad = road;
}

// The marker is set last, so a hit on something whose parent is no Road leaves the entry open for
// another try, though the body may already have been switched.
void Car::enterRoad(const engine::RaycastHit& hit, bool forward) {
  if (!atSplineEnd()) return;
  BodyParts& b = bodies_;
  if (forward && motion_.body.get() != b.rightBody.get()) showBody(b.rightBody, b.leftBody);
  if (!forward && motion_.body.get() != b.leftBody.get()) showBody(b.leftBody, b.rightBody);
  if (b.leftBody) b.leftBody->setLocalEulerAngles({0, 180, 0});
  if (b.rightBody) b.rightBody->setLocalEulerAngles({0, 0, 0});

  engine::GameObject& entry = hitObject(hit);
  if (&entry.transform() == route_.lastMarker.get()) return;
  engine::GameObject* roadObject = entry.parent();
  Road* road = roadObject ? roadObject->getComponent<Road>() : nullptr;
  if (!road) return;
  registerOnRoad(*road, forward);
  if (motion_.follower) putOnSpline(*motion_.follower, road->spline, forward);
  route_.lastMarker = entry.transform();
}

void Car::enterJunction(const engine::RaycastHit& hit) {
  if (!atSplineEnd()) return;
  engine::GameObject& entry = hitObject(hit);
  if (&entry.transform() == route_.lastMarker.get()) return;
  JunctionPoint* point = entry.getComponent<JunctionPoint>();
  if (!point || point->ways.empty()) return;

  // Junction ways are driven forward, so the right body is used. Only the reference changes here;
  // that body is activated at the end of the method.
  if (motion_.body.get() != bodies_.rightBody.get()) {
    if (bodies_.leftBody) bodies_.leftBody->gameObject().setActive(false);
    motion_.body = bodies_.rightBody;
  }
  setPhase(Phase::atJunctionEntry);
  route_.junctionEntry = point->transform();

  int exit = 0;
  if (const std::string missing = missingForWayChoice(*point); !missing.empty())
    engine()->log().line("HATALIIII BÖLÜM " + missing);
  else
    exit = chooseWay(point->ways, *point->laneIn->gameObject().getComponent<Point>());
  route_.wayIndex = exit;
  JunctionWay& way = point->ways[exit];
  // Other cars read this list in junctionWayFree, so from here on this car can hold up those whose
  // way conflicts with this one.
  way.carsOnFirstHalf.emplace_back(transform());
  if (motion_.follower) putOnSpline(*motion_.follower, way.spline, true);
  route_.lastMarker = entry.transform();
  if (bodies_.rightBody) bodies_.rightBody->gameObject().setActive(true);
}

// Names only the first missing link, or returns an empty string when a way can be chosen. laneIn
// is tested first because the next check reads through it.
std::string Car::missingForWayChoice(const JunctionPoint& point) const {
  const std::string where = " at " + point.gameObject().name();
  if (!point.laneIn) return "NullReferenceException: no backRoad" + where;
  if (!point.laneIn->gameObject().getComponent<Point>())
    return "NullReferenceException: backRoad " + point.laneIn->gameObject().name() + " is not a Point" + where;
  if (!GameSession::Of(*engine()).routes) return "NullReferenceException: no RouteController" + where;
  if (!route_.target) return "NullReferenceException: the car has no target" + where;
  for (const JunctionWay& way : point.ways)
    if (!way.spline) return "NullReferenceException: a way without a spline" + where;
  return {};
}

// Example: with the next route point at (-100, 0, 20) and ways ending at (100, 0, 10) and (-100,
// 0, 10), the distances are about 200 and 10, so the result is 1.
int Car::chooseWay(const std::vector<JunctionWay>& waylist, const Point& point) {
  const std::vector<engine::Ref<Point>> route = shortestRouteFrom(point);
  // A route that ends at this point names no exit, like an empty one.
  if (route.size() < 2 || !route[1]) return 0;
  const glm::vec3 next = route[1]->transform().position();
  float best = 100000;
  int result = 0;
  for (int i = 0; i < static_cast<int>(waylist.size()); ++i) {
    const engine::Spline* spline = waylist[i].spline;
    if (!spline) continue;
    const float d = glm::distance(spline->pointPosition(spline->pointCount() - 1), next);
    // The strict comparison keeps the lower index on a tie, and a way ending 100000 or more away
    // is not picked.
    if (best > d) {
      result = i;
      best = d;
    }
  }
  return result;
}

// Length is the number of points left from `point` on, not the distance. Equal counts keep the
// route met first, and a route with 10000 or more points left is ignored.
std::vector<engine::Ref<Point>> Car::shortestRouteFrom(const Point& point) {
  std::vector<engine::Ref<Point>> chosen;
  std::size_t best = 10000;
  for (const Route* route : ownRoutes()) {
    std::vector<engine::Ref<Point>> clipped = restOfRoute(route->points, point);
    if (clipped.empty() || clipped.size() >= best) continue;
    best = clipped.size();
    chosen = std::move(clipped);
  }
  return chosen;
}

// The result points into the junction point's own conflicts, so it must not outlive them. If
// several entries name the car's way, the last one counts.
const std::vector<engine::Ref<engine::Spline>>* Car::conflictingWays() const {
  const JunctionPoint* point = junctionPoint();
  if (!point || route_.wayIndex >= static_cast<int>(point->ways.size())) return nullptr;
  const engine::Spline* ours = point->ways[route_.wayIndex].spline;
  const std::vector<engine::Ref<engine::Spline>>* found = nullptr;
  for (const WayConflicts& wait : point->conflicts)
    if (wait.way.get() == ours) found = &wait.crossingWays;
  return found;
}

// Free when no car holds the first half of a conflicting way, at any junction point of the level. A way's spline
// lies under the one junction point that lists it (the network builder makes them so), so that point is the only
// one to look at: searching the whole level on every entry would make the traffic's cost grow with the map.
bool Car::junctionWayFree() const {
  const auto* waits = conflictingWays();
  if (!waits) return true;
  for (const auto& wait : *waits) {
    const JunctionPoint* point = wait ? wait->gameObject().getComponentInParent<JunctionPoint>() : nullptr;
    if (!point || !point->gameObject().compareTag("junctionPoint") || !point->gameObject().activeInHierarchy())
      continue;
    for (const JunctionWay& way : point->ways) {
      if (way.spline.get() != wait.get()) continue;
      for (const auto& car : way.carsOnFirstHalf) {
        // A listed car blocks only while it still exists and holdsJunctionWay is true; being in
        // the list is not enough.
        const Car* crossing = car ? car->gameObject().getComponent<Car>() : nullptr;
        if (crossing && crossing->holdsJunctionWay()) return false;
      }
    }
  }
  return true;
}

bool Car::onSplineOf(const engine::RaycastHit& hit) const {
  const engine::Spline* spline = hitObject(hit).getComponentInParent<engine::Spline>();
  return motion_.follower && spline == motion_.follower->spline.get();
}

}  // namespace jamless
