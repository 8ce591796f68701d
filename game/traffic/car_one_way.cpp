#include <algorithm>
#include <utility>

#include "engine/physics/physics.h"
#include "engine/spline/spline_follower.h"
#include "game/roads/point.h"
#include "game/roads/road.h"
#include "game/roads/route_controller.h"
#include "game/session/game_session.h"
#include "game/traffic/car_controller.h"
#include "game/traffic/car_spawner.h"

namespace jamless {

namespace {
// Where the bodies ride when back on a lane.
constexpr glm::vec3 kRightCarOnLane{2.2f, -0.05f, -0.4f};
constexpr glm::vec3 kLeftCarOnLane{-2.2f, -0.05f, -0.4f};
// Just below 0.4 in single precision; divided by the player road's control-point count.
constexpr float kEnterPercent = 0.39999998f;
constexpr double kExitPercentAhead = 0.025;

Point* PointOf(const engine::RaycastHit& hit) { return hit.collider->gameObject().getComponent<Point>(); }
}  // namespace

// Only the points that start or end player roads have their colliders on, so these are the points met here.
void CarControllerNew::LanePointRules(const engine::RaycastHit& hit) {
  Point* point = PointOf(hit);
  if (!point) return;
  selectedPoint = point;
  const bool onPointSpline = follower && point->spline.get() == follower->spline.get();
  // A car on the lane standing at the point this player road joins, or a car manoeuvring there: wait.
  const bool giveWay = (isStayOneWayJunction && point->isBusyForOneWay) ? !onPointSpline : point->isBusy;
  if (giveWay) {
    setFollowSpeed(0);
  } else if (point->isInOneWay) {
    if (!isStayOneWayJunction || isCarSplineSamePointSpline(hit)) {
      setFollowSpeed(carSpeed);
    } else {
      StopAndMark();
      SetNewOneWayToOneWayRoad(hit);
    }
  } else if (point->isStart) {
    if (!isOneWayInOurRoutes(*point)) {
      setFollowSpeed(carSpeed);
    } else {
      StopAndMark();
      SetNewOneWayRoad(hit);
    }
  } else if (isStayOneWayJunction) {
    StopAndMark();
    ExitOneWayRoad(hit);
  }
}

// Other cars arriving at the point wait until this one has moved on.
void CarControllerNew::StopAndMark() {
  setFollowSpeed(0);
  isInJunctionOneWay = true;
  if (selectedPoint) selectedPoint->isBusy = true;
}

// Every player road on any of the car's routes is taken, not only one on the shortest.
bool CarControllerNew::isOneWayInOurRoutes(const Point& point) const {
  const Road* road = point.spline ? point.spline->gameObject().getComponent<Road>() : nullptr;
  if (!road || road->forwardPoints.empty()) return false;
  const Point* first = road->forwardPoints.front();
  const auto routes = OwnRoutes();
  return std::any_of(routes.begin(), routes.end(), [first](const RouteChild* route) {
    return std::any_of(route->routeChild.begin(), route->routeChild.end(),
                       [first](const auto& each) { return each.get() == first; });
  });
}

std::vector<const RouteChild*> CarControllerNew::OwnRoutes() const {
  std::vector<const RouteChild*> own;
  const RouteController* routes = GameSession::Of(*engine()).routes;
  if (!routes) return own;
  const CarSpawner* goal = target ? target->gameObject().getComponent<CarSpawner>() : nullptr;
  for (const Routes& row : routes->allRoutes) {
    if (row.startRoad.get() != spawnPoint.get()) continue;
    for (const RouteChild& route : row.routes)
      if (route.endRoad.get() == goal) own.push_back(&route);
  }
  return own;
}

// A manoeuvre moves the root at once to its place on the new spline, and the body glides there from where it was
// seen. A point that does not qualify leaves the car standing with its follower off: only template faults get here.
bool CarControllerNew::BeginManoeuvre(const engine::RaycastHit& hit, const Point& point, bool qualifies) {
  if (!follower || !carModel) return false;
  initialPosition = carModel->position();
  initialRotation = carModel->rotation();
  follower->setEnabled(false);
  return &hit.collider->transform() != lastCollisionPoint.get() && point.isActive() && qualifies;
}

void CarControllerNew::RegisterOnRoadOf(const Point& point) {
  Road* road = RoadOf(&point.transform());
  if (!road) return;
  road->SetNewCarForTrafficSituation(transform(), true);
  lastOnTheRoad = road;
}

void CarControllerNew::PutTracer(engine::Spline* spline, bool forward, double percent, const engine::RaycastHit& hit) {
  PutOnSpline(*follower, spline, forward);
  follower->setPercent(percent);
  lastCollisionPoint = hit.collider->transform();
}

void CarControllerNew::TakeTargetPose() {
  lastPosition = carModel->position();
  lastRotation = carModel->rotation();
  carModel->setPosition(initialPosition);
  carModel->setRotation(initialRotation);
}

float CarControllerNew::SecondLegRatio() const {
  return glm::distance(centerPosition, lastPosition) / glm::distance(initialPosition, centerPosition);
}

void CarControllerNew::StartManoeuvre(InJunctionType type, const std::vector<glm::vec3>& path,
                                      std::vector<float> moveTimes, float rotateTime) {
  isEnterToOneWayCompleteMove = false;
  isEnterToOneWayCompletRotation = false;
  _startPositions.assign(path.begin(), path.end() - 1);
  _targetPositions.assign(path.begin() + 1, path.end());
  _moveTimes = std::move(moveTimes);
  _startRotations = {initialRotation};
  _targetRotations = {lastRotation};
  _rotateTimes = {rotateTime};
  _moveIndex = 0;
  _rotateIndex = 0;
  _moveInJunctionType = type;
  _rotateInJunctionType = type;
}

// Lane to player road at a branch point: the body swings out to the right and onto the road's centre line.
void CarControllerNew::SetNewOneWayRoad(const engine::RaycastHit& hit) {
  Point* point = PointOf(hit);
  if (!point) return;
  const bool wasBackward = follower && follower->direction == engine::Direction::Backward;
  isStayOneWayJunction = true;
  if (!BeginManoeuvre(hit, *point, point->isStart || point->isInOneWay) || !point->spline) return;
  RegisterOnRoadOf(*point);
  PutTracer(point->spline, true, 0, hit);
  if (wasBackward) carModel->rotate({0, 1, 0}, 180);
  carModel->setLocalPosition({0, 0, 0});
  centerPosition = carModel->position() + carModel->forward() + carModel->right();
  centerRotation = carModel->rotation();
  follower->setPercent(kEnterPercent / point->spline->pointCount());
  TakeTargetPose();
  StartManoeuvre(InJunctionType::ENTER_TO_ONE_WAY, {initialPosition, centerPosition, lastPosition},
                 {0.5f, 0.71f * SecondLegRatio()}, 0.85f);
}

// Player road onto the one-way road it ends on, at that road's control point.
void CarControllerNew::SetNewOneWayToOneWayRoad(const engine::RaycastHit& hit) {
  Point* point = PointOf(hit);
  if (!point) return;
  const bool wasBackward = follower && follower->direction == engine::Direction::Backward;
  direction = Direction::forward;
  isStayOneWayJunction = true;
  if (!BeginManoeuvre(hit, *point, point->isStart || point->isInOneWay) || !point->spline) return;
  RegisterOnRoadOf(*point);
  PutTracer(point->spline, !wasBackward, point->spline->percentOf(point->splineIndex), hit);
  if (wasBackward) carModel->rotate({0, 1, 0}, 180);
  carModel->setLocalPosition({0, 0, 0});
  TakeTargetPose();
  StartManoeuvre(InJunctionType::ONE_WAY_TO_ONE_WAY, {initialPosition, lastPosition}, {0.7f}, 1.2f);
}

// Player road back onto a lane at an end point. The car gives way to the lane car the point last saw; the road the
// car was registered on stays.
void CarControllerNew::ExitOneWayRoad(const engine::RaycastHit& hit) {
  Point* point = PointOf(hit);
  if (!point) return;
  const bool backward = point->direction == Point::Direction::backward;
  isStayOneWayJunction = false;
  WaitingCarInOneWay = point->LastCollidedCar;
  direction = backward ? Direction::backward : Direction::forward;
  if (!BeginManoeuvre(hit, *point, !point->isStart)) return;
  engine::Spline* lane = point->gameObject().getComponentInParent<engine::Spline>();
  if (!lane) return;
  const double atPoint = lane->percentOf(point->splineIndex);
  PutTracer(lane, !backward, atPoint, hit);

  const bool rightWasShown = rightCar && rightCar->gameObject().activeSelf();
  if (rightCar) rightCar->setLocalPosition(kRightCarOnLane);
  if (leftCar) leftCar->setLocalPosition(kLeftCarOnLane);
  ShowBody(backward ? leftCar : rightCar, backward ? rightCar : leftCar);
  if (!carModel) return;
  // A body turned round for the player road faces the lane's way again.
  if (!rightWasShown && backward) carModel->rotate({0, 1, 0}, 180);
  centerPosition = carModel->position() + carModel->forward();
  centerRotation = carModel->rotation();
  follower->setPercent(atPoint + kExitPercentAhead);
  TakeTargetPose();
  StartManoeuvre(InJunctionType::EXIT_FROM_ONE_WAY, {initialPosition, centerPosition, lastPosition},
                 {0.7f, SecondLegRatio()}, 0.9f);
}

// A one-way manoeuvre ends when both its move and its turn are done, whichever finishes second.

void CarControllerNew::FinishManoeuvre(InJunctionType type) {
  isInJunctionOneWayStep2 = true;
  // On a player road the body rides the centre line; back on a lane it keeps its lane offset.
  if (type != InJunctionType::EXIT_FROM_ONE_WAY && carModel) carModel->setLocalPosition({0, 0, 0});
  if (follower) follower->setEnabled(true);
  setFollowSpeed(carSpeed);
  isEnterToOneWayCompleteMove = false;
  isEnterToOneWayCompletRotation = false;
}

void CarControllerNew::ManoeuvreMoved(InJunctionType type) {
  if (isEnterToOneWayCompletRotation)
    FinishManoeuvre(type);
  else
    isEnterToOneWayCompleteMove = true;
}

void CarControllerNew::ManoeuvreTurned(InJunctionType type) {
  if (isEnterToOneWayCompleteMove)
    FinishManoeuvre(type);
  else
    isEnterToOneWayCompletRotation = true;
}

}  // namespace jamless
