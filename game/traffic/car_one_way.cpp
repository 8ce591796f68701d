#include <algorithm>
#include <utility>

#include "engine/physics/physics.h"
#include "engine/spline/spline_follower.h"
#include "game/roads/point.h"
#include "game/roads/road.h"
#include "game/roads/route_controller.h"
#include "game/session/game_session.h"
#include "game/traffic/car.h"
#include "game/traffic/car_spawner.h"

namespace jamless {

namespace {
// Where the bodies ride when back on a lane.
constexpr glm::vec3 kRightCarOnLane{2.2f, -0.05f, -0.4f};
constexpr glm::vec3 kLeftCarOnLane{-2.2f, -0.05f, -0.4f};
// Just below 0.4 in single precision; divided by the player road's control-point count.
constexpr float kEnterPercent = 0.39999998f;
constexpr double kExitPercentAhead = 0.025;

Point* pointOf(const engine::RaycastHit& hit) { return hit.collider->gameObject().getComponent<Point>(); }
}  // namespace

// Only the points that start or end player roads have their colliders on, so these are the points met here.
void Car::actOnLanePoint(const engine::RaycastHit& hit) {
  Point* point = pointOf(hit);
  if (!point) return;
  lanePoint = point;
  const bool onPointSpline = follower && point->spline.get() == follower->spline.get();
  // A car on the lane standing at the point this player road joins, or a car manoeuvring there: wait.
  const bool giveWay = (onPlayerRoad && point->laneCarAtPoint) ? !onPointSpline : point->isBusy;
  if (giveWay) {
    setFollowSpeed(0);
  } else if (point->endsOnOneWayRoad) {
    if (!onPlayerRoad || onSplineOf(hit)) {
      setFollowSpeed(cruiseSpeed);
    } else {
      stopAndHoldPoint();
      joinOneWayRoad(hit);
    }
  } else if (point->startsPlayerRoad) {
    if (!playerRoadOnOwnRoutes(*point)) {
      setFollowSpeed(cruiseSpeed);
    } else {
      stopAndHoldPoint();
      enterPlayerRoad(hit);
    }
  } else if (onPlayerRoad) {
    stopAndHoldPoint();
    leavePlayerRoad(hit);
  }
}

// Other cars arriving at the point wait until this one has moved on.
void Car::stopAndHoldPoint() {
  setFollowSpeed(0);
  manoeuvring = true;
  if (lanePoint) lanePoint->isBusy = true;
}

// Every player road on any of the car's routes is taken, not only one on the shortest.
bool Car::playerRoadOnOwnRoutes(const Point& point) const {
  const Road* road = point.spline ? point.spline->gameObject().getComponent<Road>() : nullptr;
  if (!road || road->forwardPoints.empty()) return false;
  const Point* first = road->forwardPoints.front();
  const auto routes = ownRoutes();
  return std::any_of(routes.begin(), routes.end(), [first](const Route* route) {
    return std::any_of(route->points.begin(), route->points.end(),
                       [first](const auto& each) { return each.get() == first; });
  });
}

std::vector<const Route*> Car::ownRoutes() const {
  std::vector<const Route*> own;
  const RouteController* routes = GameSession::Of(*engine()).routes;
  if (!routes) return own;
  const CarSpawner* goal = target ? target->gameObject().getComponent<CarSpawner>() : nullptr;
  for (const SpawnerRoutes& row : routes->allRoutes) {
    if (row.origin.get() != spawnPoint.get()) continue;
    for (const Route& route : row.routes)
      if (route.destination.get() == goal) own.push_back(&route);
  }
  return own;
}

// A manoeuvre moves the root at once to its place on the new spline, and the body glides there from where it was
// seen. A point that does not qualify leaves the car standing with its follower off: only template faults get here.
bool Car::beginManoeuvre(const engine::RaycastHit& hit, const Point& point, bool qualifies) {
  if (!follower || !body) return false;
  manoeuvreFrom = body->position();
  manoeuvreFromTurn = body->rotation();
  follower->setEnabled(false);
  return &hit.collider->transform() != lastMarker.get() && point.isActive() && qualifies;
}

void Car::registerOnRoadOf(const Point& point) {
  Road* road = roadOf(&point.transform());
  if (!road) return;
  road->registerCar(transform(), true, registeredRoad);
  registeredRoad = road;
}

void Car::moveOnto(engine::Spline* spline, bool forward, double percent, const engine::RaycastHit& hit) {
  putOnSpline(*follower, spline, forward);
  follower->setPercent(percent);
  lastMarker = hit.collider->transform();
}

void Car::takeTargetPose() {
  manoeuvreTo = body->position();
  manoeuvreToTurn = body->rotation();
  body->setPosition(manoeuvreFrom);
  body->setRotation(manoeuvreFromTurn);
}

float Car::secondLegRatio() const {
  return glm::distance(manoeuvreVia, manoeuvreTo) / glm::distance(manoeuvreFrom, manoeuvreVia);
}

void Car::startManoeuvre(Manoeuvre type, const std::vector<glm::vec3>& path,
                                      std::vector<float> moveTimes, float rotateTime) {
  moveDone = false;
  turnDone = false;
  moveFrom.assign(path.begin(), path.end() - 1);
  moveTo.assign(path.begin() + 1, path.end());
  moveSeconds = std::move(moveTimes);
  turnFrom = {manoeuvreFromTurn};
  turnTo = {manoeuvreToTurn};
  turnSeconds = {rotateTime};
  moveLeg = 0;
  turnLeg = 0;
  moving = type;
  turning = type;
}

// Lane to player road at a branch point: the body swings out to the right and onto the road's centre line.
void Car::enterPlayerRoad(const engine::RaycastHit& hit) {
  Point* point = pointOf(hit);
  if (!point) return;
  const bool wasBackward = follower && follower->direction == engine::Direction::Backward;
  onPlayerRoad = true;
  if (!beginManoeuvre(hit, *point, point->startsPlayerRoad || point->endsOnOneWayRoad) || !point->spline) return;
  registerOnRoadOf(*point);
  moveOnto(point->spline, true, 0, hit);
  if (wasBackward) body->rotate({0, 1, 0}, 180);
  body->setLocalPosition({0, 0, 0});
  manoeuvreVia = body->position() + body->forward() + body->right();
  follower->setPercent(kEnterPercent / point->spline->pointCount());
  takeTargetPose();
  startManoeuvre(Manoeuvre::enterPlayerRoad, {manoeuvreFrom, manoeuvreVia, manoeuvreTo},
                 {0.5f, 0.71f * secondLegRatio()}, 0.85f);
}

// Player road onto the one-way road it ends on, at that road's control point.
void Car::joinOneWayRoad(const engine::RaycastHit& hit) {
  Point* point = pointOf(hit);
  if (!point) return;
  const bool wasBackward = follower && follower->direction == engine::Direction::Backward;
  direction = Direction::forward;
  onPlayerRoad = true;
  if (!beginManoeuvre(hit, *point, point->startsPlayerRoad || point->endsOnOneWayRoad) || !point->spline) return;
  registerOnRoadOf(*point);
  moveOnto(point->spline, !wasBackward, point->spline->percentOf(point->splineIndex), hit);
  if (wasBackward) body->rotate({0, 1, 0}, 180);
  body->setLocalPosition({0, 0, 0});
  takeTargetPose();
  startManoeuvre(Manoeuvre::joinOneWayRoad, {manoeuvreFrom, manoeuvreTo}, {0.7f}, 1.2f);
}

// Player road back onto a lane at an end point. The car gives way to the lane car the point last saw; the road the
// car was registered on stays.
void Car::leavePlayerRoad(const engine::RaycastHit& hit) {
  Point* point = pointOf(hit);
  if (!point) return;
  const bool backward = point->direction == Point::Direction::backward;
  onPlayerRoad = false;
  givingWayTo = point->lastCarSeen;
  direction = backward ? Direction::backward : Direction::forward;
  if (!beginManoeuvre(hit, *point, !point->startsPlayerRoad)) return;
  engine::Spline* lane = point->gameObject().getComponentInParent<engine::Spline>();
  if (!lane) return;
  const double atPoint = lane->percentOf(point->splineIndex);
  moveOnto(lane, !backward, atPoint, hit);

  const bool rightWasShown = rightBody && rightBody->gameObject().activeSelf();
  if (rightBody) rightBody->setLocalPosition(kRightCarOnLane);
  if (leftBody) leftBody->setLocalPosition(kLeftCarOnLane);
  showBody(backward ? leftBody : rightBody, backward ? rightBody : leftBody);
  if (!body) return;
  // A body turned round for the player road faces the lane's way again.
  if (!rightWasShown && backward) body->rotate({0, 1, 0}, 180);
  manoeuvreVia = body->position() + body->forward();
  follower->setPercent(atPoint + kExitPercentAhead);
  takeTargetPose();
  startManoeuvre(Manoeuvre::leavePlayerRoad, {manoeuvreFrom, manoeuvreVia, manoeuvreTo},
                 {0.7f, secondLegRatio()}, 0.9f);
}

// A one-way manoeuvre ends when both its move and its turn are done, whichever finishes second.

void Car::finishManoeuvre(Manoeuvre type) {
  manoeuvreDone = true;
  // On a player road the body rides the centre line; back on a lane it keeps its lane offset.
  if (type != Manoeuvre::leavePlayerRoad && body) body->setLocalPosition({0, 0, 0});
  if (follower) follower->setEnabled(true);
  setFollowSpeed(cruiseSpeed);
  moveDone = false;
  turnDone = false;
}

void Car::finishMove(Manoeuvre type) {
  if (turnDone)
    finishManoeuvre(type);
  else
    moveDone = true;
}

void Car::finishTurn(Manoeuvre type) {
  if (moveDone)
    finishManoeuvre(type);
  else
    turnDone = true;
}

}  // namespace jamless
