#include <algorithm>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/maths.h"
#include "engine/physics/physics.h"
#include "engine/spline/spline_follower.h"
#include "game/roads/car_spawner.h"
#include "game/roads/point.h"
#include "game/roads/road.h"
#include "game/roads/route_controller.h"
#include "game/session/game_session.h"
#include "game/traffic/car.h"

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
  route_.lanePoint = point;
  const bool onPlayerRoad = phase_ == Phase::drivingPlayerRoad;
  const bool onPointSpline = motion_.follower && point->spline.get() == motion_.follower->spline.get();
  // A car on the lane standing at the point this player road joins, or a car manoeuvring there: wait.
  const bool giveWay = (onPlayerRoad && point->laneCarAtPoint) ? !onPointSpline : point->isBusy;
  if (giveWay) {
    setFollowSpeed(0);
  } else if (point->endsOnOneWayRoad) {
    if (!onPlayerRoad || onSplineOf(hit)) {
      driveAtCruiseSpeed();
    } else {
      holdPoint();
      joinOneWayRoad(hit);
    }
  } else if (point->startsPlayerRoad) {
    if (!playerRoadOnOwnRoutes(*point)) {
      driveAtCruiseSpeed();
    } else {
      holdPoint();
      enterPlayerRoad(hit);
    }
  } else if (onPlayerRoad) {
    holdPoint();
    leavePlayerRoad(hit);
  }
}

// Other cars arriving at the point wait until this one has pulled away from it.
void Car::holdPoint() {
  setFollowSpeed(0);
  if (route_.lanePoint) route_.lanePoint->isBusy = true;
}

bool Car::holdsPoint() const {
  return gliding() || phase_ == Phase::pullingAwayOnPlayerRoad || phase_ == Phase::pullingAwayOnLane ||
         phase_ == Phase::stranded;
}

void Car::releaseHeldPoint() {
  if (route_.lanePoint) route_.lanePoint->isBusy = false;
  setPhase(phase_ == Phase::pullingAwayOnPlayerRoad ? Phase::drivingPlayerRoad : Phase::driving);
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
  const CarSpawner* goal = route_.target ? route_.target->gameObject().getComponent<CarSpawner>() : nullptr;
  for (const SpawnerRoutes& row : routes->allRoutes) {
    if (row.origin.get() != route_.spawner.get()) continue;
    for (const Route& route : row.routes)
      if (route.destination.get() == goal) own.push_back(&route);
  }
  return own;
}

// A manoeuvre moves the root at once to its place on the new spline, and the body glides there from where it was
// seen. A point that does not qualify leaves the car stranded, standing with its follower off.
bool Car::beginManoeuvre(const engine::RaycastHit& hit, const Point& point, bool qualifies) {
  engine::Transform* body = motion_.body;
  if (!motion_.follower || !body) return false;
  glide_.start = body->position();
  glide_.startTurn = body->rotation();
  motion_.follower->setEnabled(false);
  return &hit.collider->transform() != route_.lastMarker.get() && point.isActive() && qualifies;
}

void Car::registerOnRoadOf(const Point& point) {
  if (Road* road = roadOf(&point.transform())) registerOnRoad(*road, true);
}

void Car::moveOnto(engine::Spline* spline, bool forward, double percent, const engine::RaycastHit& hit) {
  putOnSpline(*motion_.follower, spline, forward);
  motion_.follower->setPercent(percent);
  route_.lastMarker = hit.collider->transform();
}

void Car::takeTargetPose() {
  engine::Transform& body = *motion_.body;
  glide_.end = body.position();
  glide_.endTurn = body.rotation();
  body.setPosition(glide_.start);
  body.setRotation(glide_.startTurn);
}

float Car::secondLegRatio() const {
  return glm::distance(glide_.via, glide_.end) / glm::distance(glide_.start, glide_.via);
}

void Car::startGlide(Phase manoeuvre, const std::vector<glm::vec3>& path, std::vector<float> moveSeconds,
                     float turnSeconds) {
  Glide& g = glide_;
  g.move.from.assign(path.begin(), path.end() - 1);
  g.move.to.assign(path.begin() + 1, path.end());
  g.move.seconds = std::move(moveSeconds);
  g.turn.from = {g.startTurn};
  g.turn.to = {g.endTurn};
  g.turn.seconds = {turnSeconds};
  g.move.leg = 0;
  g.turn.leg = 0;
  g.move.done = false;
  g.turn.done = false;
  setPhase(manoeuvre);
}

// Lane to player road at a branch point: the body swings out to the right and onto the road's centre line.
void Car::enterPlayerRoad(const engine::RaycastHit& hit) {
  Point* point = pointOf(hit);
  if (!point) return;
  engine::SplineFollower* follower = motion_.follower;
  const bool wasBackward = follower && follower->direction == engine::Direction::Backward;
  if (!beginManoeuvre(hit, *point, point->startsPlayerRoad || point->endsOnOneWayRoad) || !point->spline)
    return setPhase(Phase::stranded);
  registerOnRoadOf(*point);
  moveOnto(point->spline, true, 0, hit);
  engine::Transform& body = *motion_.body;
  if (wasBackward) body.rotate({0, 1, 0}, 180);
  body.setLocalPosition({0, 0, 0});
  glide_.via = body.position() + body.forward() + body.right();
  follower->setPercent(kEnterPercent / point->spline->pointCount());
  takeTargetPose();
  startGlide(Phase::enteringPlayerRoad, {glide_.start, glide_.via, glide_.end}, {0.5f, 0.71f * secondLegRatio()},
             0.85f);
  GameSession::Of(*engine()).publish(CarTookPlayerRoad{transform().sequence(), &point->gameObject()});
}

// Player road onto the one-way road it ends on, at that road's control point.
void Car::joinOneWayRoad(const engine::RaycastHit& hit) {
  Point* point = pointOf(hit);
  if (!point) return;
  engine::SplineFollower* follower = motion_.follower;
  const bool wasBackward = follower && follower->direction == engine::Direction::Backward;
  route_.direction = Direction::forward;
  if (!beginManoeuvre(hit, *point, point->startsPlayerRoad || point->endsOnOneWayRoad) || !point->spline)
    return setPhase(Phase::stranded);
  registerOnRoadOf(*point);
  moveOnto(point->spline, !wasBackward, point->spline->percentOf(point->splineIndex), hit);
  engine::Transform& body = *motion_.body;
  if (wasBackward) body.rotate({0, 1, 0}, 180);
  body.setLocalPosition({0, 0, 0});
  takeTargetPose();
  startGlide(Phase::joiningOneWayRoad, {glide_.start, glide_.end}, {0.7f}, 1.2f);
}

// Player road back onto a lane at an end point. The car gives way to the lane car the point last saw; the road the
// car was registered on stays.
void Car::leavePlayerRoad(const engine::RaycastHit& hit) {
  Point* point = pointOf(hit);
  if (!point) return;
  const bool backward = point->direction == Point::Direction::backward;
  route_.givingWayTo = point->lastCarSeen;
  route_.direction = backward ? Direction::backward : Direction::forward;
  if (!beginManoeuvre(hit, *point, !point->startsPlayerRoad)) return setPhase(Phase::stranded);
  engine::Spline* lane = point->gameObject().getComponentInParent<engine::Spline>();
  if (!lane) return setPhase(Phase::stranded);
  const double atPoint = lane->percentOf(point->splineIndex);
  moveOnto(lane, !backward, atPoint, hit);

  BodyParts& b = bodies_;
  const bool rightWasShown = b.rightBody && b.rightBody->gameObject().activeSelf();
  if (b.rightBody) b.rightBody->setLocalPosition(kRightCarOnLane);
  if (b.leftBody) b.leftBody->setLocalPosition(kLeftCarOnLane);
  showBody(backward ? b.leftBody : b.rightBody, backward ? b.rightBody : b.leftBody);
  if (!motion_.body) return setPhase(Phase::stranded);
  engine::Transform& body = *motion_.body;
  // A body turned round for the player road faces the lane's way again.
  if (!rightWasShown && backward) body.rotate({0, 1, 0}, 180);
  glide_.via = body.position() + body.forward();
  motion_.follower->setPercent(atPoint + kExitPercentAhead);
  takeTargetPose();
  startGlide(Phase::leavingPlayerRoad, {glide_.start, glide_.via, glide_.end}, {0.7f, secondLegRatio()}, 0.9f);
}

// ---- the glide -----------------------------------------------------------------------------

namespace {
// One frame of a segmented interpolation; true once its last segment is done.
template <class Value, class Mix, class Apply>
bool stepSegments(const std::vector<Value>& from, const std::vector<Value>& to, const std::vector<float>& times,
                  int& index, float& elapsed, float dt, Mix mix, Apply apply) {
  const int count = static_cast<int>(std::min({from.size(), to.size(), times.size()}));
  if (index < count) {
    elapsed += dt / times[index];
    apply(mix(from[index], to[index], std::clamp(elapsed, 0.0f, 1.0f)));
    if (elapsed >= 1) {
      elapsed = 0;
      ++index;
    }
  }
  return index >= count;
}
}  // namespace

void Car::stepMove() {
  auto place = [this](const glm::vec3& at) {
    if (motion_.body) motion_.body->setPosition(at);
  };
  Track<glm::vec3>& move = glide_.move;
  if (stepSegments(
          move.from, move.to, move.seconds, move.leg, move.legProgress, engine()->time().deltaTime(),
          [](auto a, auto b, float t) { return glm::mix(a, b, t); }, place))
    finishMove();
}

void Car::stepTurn() {
  auto turn = [this](const glm::quat& to) {
    if (motion_.body) motion_.body->setRotation(to);
  };
  Track<glm::quat>& track = glide_.turn;
  if (stepSegments(
          track.from, track.to, track.seconds, track.leg, track.legProgress, engine()->time().deltaTime(),
          [](auto a, auto b, float t) { return engine::maths::slerp(a, b, t); }, turn))
    finishTurn();
}

// A manoeuvre ends when both its move and its turn are done, whichever finishes second.
void Car::finishMove() {
  glide_.move.done = true;
  if (glide_.turn.done) finishManoeuvre();
}

void Car::finishTurn() {
  glide_.turn.done = true;
  if (glide_.move.done) finishManoeuvre();
}

void Car::finishManoeuvre() {
  const bool ontoLane = phase_ == Phase::leavingPlayerRoad;
  setPhase(ontoLane ? Phase::pullingAwayOnLane : Phase::pullingAwayOnPlayerRoad);
  // On a player road the body rides the centre line; back on a lane it keeps its lane offset.
  if (!ontoLane && motion_.body) motion_.body->setLocalPosition({0, 0, 0});
  if (motion_.follower) motion_.follower->setEnabled(true);
  driveAtCruiseSpeed();
}

}  // namespace jamless
