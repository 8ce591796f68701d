/*
 * Drives cars frame by frame through the points where lanes, player roads and one-way roads meet,
 * and checks when they stop, turn in, merge or are left standing. One scene loads a whole junction
 * network and lets cars find their way along their routes. The other puts one car on a bare lane
 * and calls a manoeuvre directly with a hand-made hit, so each glide can be checked against exact
 * figures. Frames last 1/64 s, which is where the expected frame counts come from.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/spline/spline_follower.h"
#include "game/frame/traffic_controller.h"
#include "game/roads/network_fixture.h"
#include "game/roads/route_controller.h"
#include "game/session/game_session.h"
#include "game/traffic/car.h"
#include "game/traffic/car_template.h"
#include "game/traffic/traffic_test_scene.h"

namespace jamless {
namespace {

using testing::CarProbe;
using testing::TrafficScene;
using testing_networks::At;
using testing_networks::ThreeWay;
using Phase = Car::Phase;

// Leaves room for single-precision rounding in positions and directions. Durations and percents
// are mostly compared exactly instead.
constexpr float kNear = 1e-4f;

// Compares the distance between the two vectors, so one tolerance covers all three axes. A failure
// is reported at the line in here, so the caller's SCOPED_TRACE is what tells looped cases apart.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_NEAR(glm::distance(actual, expected), 0, kNear) << actual.x << ", " << actual.y << ", " << actual.z;
}

// Three spawn points round one junction (A south, B east, C west) and a player road from A's outgoing lane to B's
// incoming lane, finished after the route table was built. Only routes from A to B pass both its ends, and the one
// through the player road is the longer of the two.
struct PlayerRoadScene : TrafficScene {
  ThreeWay net;
  Road* player = nullptr;
  Point* branch = nullptr;
  Point* end = nullptr;

  // The order matters: the branch and end points exist only once the network is loaded, and the
  // player road needs both before its routes can be added to the table.
  PlayerRoadScene() {
    loadNetwork([this](NetworkBuilder& network) { net.build(network); });
    // Cars leave A against the direction of its spline, so the branch is a backward point, while
    // traffic reaches B along its spline and the end is a forward point.
    branch = ThreeWay::road(net.a).backwardPoints[1];
    end = ThreeWay::road(net.b).forwardPoints[1];
    player = &NetworkBuilder(engine).playerRoad(*branch, *end, {At(30, -19), At(19, -19), At(19, -10)});
    GameSession::Of(engine).routes->addPlayerRoadRoutes(*branch, *end);
  }
  // A car from A showing the body of its travel direction, as its spawner leaves it.
  Car& carOn(engine::Spline* spline, bool forward, double percent, CarSpawner& target) {
    Car& driver = addCar();
    putOnSpline(*driver.follower(), spline, forward);
    // The percent is a position on the current spline, so it is set after the car has been put on
    // that spline.
    driver.follower()->setPercent(percent);
    CarProbe probe{driver};
    probe.show(forward ? driver.rightBody() : driver.leftBody());
    probe.route().direction = forward ? Car::Direction::forward : Car::Direction::backward;
    probe.route().spawner = net.a;
    probe.route().target = target.transform();
    return driver;
  }
  // A car leaving A on its outgoing lane, its root `before` units short of the branch point.
  Car& carFromA(CarSpawner& target, float before) {
    engine::Spline* lane = ThreeWay::road(net.a).spline;
    // Project turns a world position into a percent of the lane. The car drives north here, so
    // `before` units short of the point means that much less z.
    return carOn(lane, false, lane->project(branch->transform().position() + At(0, -before)), target);
  }
};

TEST(OneWayRoads, ACarTakesAPlayerRoadOnAnyOfItsRoutesAndOtherCarsDriveBy) {
  // Both runs start the same way and differ only in the target, so the target alone must decide
  // whether the car turns in.
  for (bool toB : {true, false}) {
    SCOPED_TRACE(toB ? "to B" : "to C");
    PlayerRoadScene scene;
    const auto& routes = GameSession::Of(scene.engine).routes->allRoutes[0].routes;
    ASSERT_EQ(routes.size(), 3u);  // to B, to C, and to B through the player road
    // Checks the premise that the player road makes the longer route to B. Without it, a car
    // turning in might merely have been taking the shortest way.
    ASSERT_GT(routes[2].points.size(), routes[0].points.size());
    Car& car = scene.carFromA(toB ? *scene.net.b : *scene.net.c, 7);
    scene.runSeconds(3);
    EXPECT_EQ(car.phase() == Phase::drivingPlayerRoad, toB);
    EXPECT_EQ(car.follower()->spline.get(),
              toB ? scene.player->spline.get() : ThreeWay::road(scene.net.a).spline.get());
    if (toB) {
      // Turned round from the lane's backward way to ride the player road's centre line.
      ExpectNear(car.body()->localPosition(), {0, 0, 0});
      ExpectNear(car.body()->forward(), car.transform().forward());
    } else {
      // The car bound for C has driven past the branch on its lane and has not left the point
      // reserved, which would hold up those behind it.
      EXPECT_GT(car.transform().position().z, scene.branch->transform().position().z);
      EXPECT_FALSE(scene.branch->isBusy);
    }
  }
}

TEST(OneWayRoads, ASecondCarWaitsAtTheBranchPointUntilTheFirstHasTurnedIn) {
  PlayerRoadScene scene;
  Car& first = scene.carFromA(*scene.net.b, 7);
  // Starts 3 units behind the first car, close enough to reach the branch while the first still
  // holds it.
  Car& second = scene.carFromA(*scene.net.b, 10);
  bool waitedAtBusyPoint = false;
  // 20 frames, about 0.3 s, bring the first car to the branch so that it holds the point when the
  // loop starts.
  scene.run(20);
  CarProbe firstProbe{first}, secondProbe{second};
  ASSERT_TRUE(firstProbe.holdsPoint());
  // The 200 frames, just over 3 s, are a cap: if the first car never lets go, the assertion after
  // the loop fails instead of the test hanging.
  for (int frame = 0; frame < 200 && firstProbe.holdsPoint(); ++frame) {
    const auto& ahead = secondProbe.ahead();
    // Seeing the marker but no car shows that the busy point caused the stop, not the distance to
    // the first car. One such frame is enough, hence the accumulated flag.
    waitedAtBusyPoint |= ahead.sawMarker && !ahead.sawCar && second.followSpeed() == 0 && scene.branch->isBusy;
    // The point may have one holder at a time, so this is checked on every frame the first car
    // keeps it.
    EXPECT_FALSE(secondProbe.holdsPoint());
    scene.run(1);
  }
  ASSERT_FALSE(firstProbe.holdsPoint());
  EXPECT_TRUE(waitedAtBusyPoint);
  scene.runSeconds(0.5f);
  EXPECT_EQ(second.phase(), Phase::enteringPlayerRoad);  // turning in now
  EXPECT_EQ(second.follower()->spline.get(), scene.player->spline.get());
}

TEST(OneWayRoads, ACarAtTheEndOfAPlayerRoadWaitsWhileALaneCarStandsAtTheEndPoint) {
  PlayerRoadScene scene;
  engine::Spline* lane = ThreeWay::road(scene.net.b).spline;
  Car& onLane =
      scene.carOn(lane, true, lane->project(scene.end->transform().position() + At(-2.8f, 2.2f)), *scene.net.b);
  // With no cruise speed the lane car stays beside the end point and keeps the way blocked for as
  // long as the test needs.
  onLane.setCruiseSpeed(0);
  Car& merging = scene.carOn(scene.player->spline, true, 0.7, *scene.net.b);
  // Placing a car on the player road's spline does not by itself make it a player road car. Its
  // phase and its centred body have to be set to match.
  CarProbe{merging}.setPhase(Phase::drivingPlayerRoad);
  merging.body()->setLocalPosition({0, 0, 0});
  scene.runSeconds(2);
  // Nothing in the test sets this flag. It has to come from the simulation noticing the standing
  // car.
  EXPECT_TRUE(scene.end->laneCarAtPoint);
  EXPECT_EQ(merging.followSpeed(), 0);
  EXPECT_EQ(merging.phase(), Phase::drivingPlayerRoad);
  EXPECT_EQ(merging.follower()->spline.get(), scene.player->spline.get());

  // Once the lane car moves off, the waiting car must merge by itself. The lane runs forward, so a
  // percent above the end point's means it has come out beyond it.
  onLane.setCruiseSpeed(5);
  scene.runSeconds(3);
  EXPECT_EQ(merging.phase(), Phase::driving);
  EXPECT_EQ(merging.follower()->spline.get(), lane);
  EXPECT_GT(merging.follower()->percent(), lane->percentOf(scene.end->splineIndex));
  EXPECT_GT(merging.followSpeed(), 0);
}

// A car at the origin on a lane running north, its body 2.2 to the right, and a road to the east of it running
// north too. The points the car meets lie on either.
struct LaneScene : TrafficScene {
  // Declaration order is construction order: the roads and the car need the engine from the base
  // class, and the probe needs the car. The lane is 100 units long, so percent 0.5 is the origin.
  engine::GameObject& lane = road("Lane", {{0, 0, -50}, {0, 0, 50}});
  // The middle control point, index 1, lies at percent 0.5, so a point given that index sits at
  // (30, 0, 0).
  engine::GameObject& other = road("Other", {{30, 0, -50}, {30, 0, 0}, {30, 0, 50}});
  Car& car = addCar();
  CarProbe probe{car};

  LaneScene() {
    probe.show(car.rightBody());
    putOnSpline(*car.follower(), splineOf(lane), true);
    car.follower()->setPercent(0.5);
  }
  engine::GameObject& road(const std::string& name, const std::vector<glm::vec3>& points) {
    engine::GameObject& object = engine.createObject(name);
    auto& spline = object.addComponent<engine::Spline>();
    std::vector<engine::SplinePoint> controls;
    for (const glm::vec3& at : points) controls.push_back({at});
    spline.setPoints(controls);
    object.addComponent<Road>().spline = spline;
    return object;
  }
  static engine::Spline* splineOf(engine::GameObject& road) { return road.getComponent<engine::Spline>(); }
  // A point of `road` in front of the car's body.
  Point& pointAhead(engine::GameObject& road) {
    Point& point = obstacle(RayTargetKind::lanePoint, 3, &road).addComponent<Point>();
    point.spline = splineOf(road);
    return point;
  }
  // A point of `road` out of every ray, with the hit that starts a manoeuvre at it.
  Point& pointAside(engine::GameObject& road, int splineIndex) {
    Point& point = obstacle(RayTargetKind::lanePoint, -40, &road).addComponent<Point>();
    point.spline = splineOf(road);
    point.splineIndex = splineIndex;
    // A manoeuvre refuses an inactive point, so it is activated here and a test wanting the
    // refusal switches it off again.
    point.setActive(true);
    return point;
  }
  // Fills in only the collider and the object, standing in for a ray that met the point. The other
  // fields keep their defaults.
  static engine::RaycastHit hitOn(Point& point) {
    engine::RaycastHit hit;
    hit.collider = point.gameObject().getComponent<engine::BoxCollider>();
    hit.object = &point.gameObject();
    return hit;
  }
  glm::vec3 body() const { return car.body()->position(); }
  // Runs until the manoeuvre's move or turn, whichever comes first, is done (or both); the frames it took.
  int runUntilMovedOrTurned() {
    return runWhile([this] { return moving() && turning(); });
  }
  int runUntilDone() {
    return runWhile([this] { return moving() || turning(); });
  }
  // Asks whether a glide is running first, so a finished manoeuvre counts as neither moving nor
  // turning, whatever its last glide left behind.
  bool moving() { return probe.gliding() && !probe.glide().move.done; }
  bool turning() { return probe.gliding() && !probe.glide().turn.done; }
  template <class Condition>
  int runWhile(Condition condition) {
    int frames = 0;
    // The condition is tested before each frame, so the count is 0 if it is already false. The cap
    // of 1000 frames, about 15 s, ends a manoeuvre that never finishes, and the caller's checks
    // then fail.
    for (; condition() && frames < 1000; ++frames) run(1);
    return frames;
  }
};

TEST(OneWayRoads, LanePointRulesStopGoOnOrStartTheManoeuvreThePointCallsFor) {
  struct Case {
    const char* what;
    bool endsOnOneWayRoad, startsPlayerRoad, onCarsRoad, onPlayerRoad, isBusy, laneCarAtPoint, isActive;
    bool stops;
    Phase manoeuvre;  // driving (or drivingPlayerRoad) for none
  };
  // The cases that start a manoeuvre have an active point and a car on a player road. Two others
  // only wait: at a busy branch, and at an end point with a lane car there. The last case sets
  // both of those flags as well, yet the car goes on, because a one-way end on its own road does
  // not concern it.
  const Case cases[] = {
      {"one-way road's end, car already on that road", true, false, true, true, false, false, false, false,
       Phase::driving},
      {"one-way road's end, car on a player road", true, false, false, true, false, false, true, true,
       Phase::joiningOneWayRoad},
      {"one-way road's end, car on a lane", true, false, false, false, false, false, false, false, Phase::driving},
      {"end point, car on a player road", false, false, false, true, false, false, true, true,
       Phase::leavingPlayerRoad},
      {"end point, car on its lane with a lane car there", false, false, true, false, false, true, false, false,
       Phase::driving},
      {"busy branch point", false, true, true, false, true, false, false, true, Phase::driving},
      {"end point with a lane car there, car on a player road", false, false, false, true, false, true, false, true,
       Phase::driving},
      {"busy one-way end on the car's own road, car on it", true, false, true, true, true, true, false, false,
       Phase::driving},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LaneScene scene;
    Point& point = scene.pointAhead(c.onCarsRoad ? scene.lane : scene.other);
    point.endsOnOneWayRoad = c.endsOnOneWayRoad;
    point.startsPlayerRoad = c.startsPlayerRoad;
    point.isBusy = c.isBusy;
    point.laneCarAtPoint = c.laneCarAtPoint;
    point.setActive(c.isActive);
    const Phase before = c.onPlayerRoad ? Phase::drivingPlayerRoad : Phase::driving;
    scene.probe.setPhase(before);
    // One frame is enough for the car to see the point and act on it.
    scene.run(1);
    EXPECT_EQ(scene.probe.route().lanePoint.get(), &point);
    EXPECT_EQ(scene.car.followSpeed(), c.stops ? 0 : scene.car.cruiseSpeed());
    // In the table, driving means no manoeuvre even for a car on a player road, so the phase
    // expected in that case is the one it had before.
    const bool marked = c.manoeuvre != Phase::driving;
    EXPECT_EQ(scene.car.phase(), marked ? c.manoeuvre : before);
    EXPECT_EQ(scene.probe.holdsPoint(), marked);
    // Starting a manoeuvre reserves the point. Merely stopping at it or driving by leaves the flag
    // as the case set it.
    EXPECT_EQ(point.isBusy, marked || c.isBusy);
    EXPECT_EQ(scene.car.follower()->enabled(), !marked);
  }
}

TEST(OneWayRoads, TurningInGlidesToTheCentrePointInHalfASecondThenOnToTheRoadAndTurnsIn085Seconds) {
  LaneScene scene;
  const glm::vec3 seen = scene.body();
  const glm::quat seenTurn = scene.car.body()->rotation();
  // A straight player road to the east from where the body is seen. The centre point, 1 ahead and 1 to the right, is
  // √2 away; the target, at 0.2 of the road, 2√2 beyond it.
  const float length = 5 * (1 + std::sqrt(7.0f));
  // 0.2 of the length is 1 + √7, about 3.65. From the centre point that is √7 along and 1 across,
  // and √(7 + 1) = 2√2, so the second leg is exactly twice the first.
  engine::GameObject& player = scene.road("Player", {seen, seen + glm::vec3(length, 0, 0)});
  Point& branch = scene.pointAside(scene.lane, 0);
  branch.startsPlayerRoad = true;
  // The point belongs to the lane but names the player road's spline, the one to turn into.
  branch.spline = LaneScene::splineOf(player);
  scene.probe.enterPlayerRoad(LaneScene::hitOn(branch));

  Car& car = scene.car;
  const auto& glide = scene.probe.glide();
  // The follower is moved to its target at once but kept off, while the body glides after it from
  // where it was seen.
  EXPECT_EQ(car.follower()->spline.get(), branch.spline.get());
  // The expected value is a float quotient widened to double. A plain double 0.2 would not compare
  // equal.
  EXPECT_EQ(car.follower()->percent(), double(0.39999998f / 2));
  EXPECT_FALSE(car.follower()->enabled());
  EXPECT_EQ(car.phase(), Phase::enteringPlayerRoad);
  // Still the lane's road, although the follower is already on the player road's spline.
  EXPECT_EQ(scene.probe.route().registeredRoad.get(), scene.lane.getComponent<Road>());
  // Ahead and right are taken facing along the player road: ahead is east, +x, and right is south,
  // -z.
  ExpectNear(glide.via, seen + glm::vec3(1, 0, -1));
  ExpectNear(glide.end, seen + glm::vec3(0.2f * length, 0, 0));
  ExpectNear(glide.endTurn * glm::vec3(0, 0, 1), {1, 0, 0});
  ExpectNear(scene.body(), seen);  // the glide starts where the body was seen
  ExpectNear(car.body()->forward(), seenTurn * glm::vec3(0, 0, 1));
  ASSERT_EQ(glide.move.seconds.size(), 2u);
  EXPECT_EQ(glide.move.seconds[0], 0.5f);
  EXPECT_NEAR(glide.move.seconds[1], 1.42f, kNear);
  EXPECT_EQ(glide.turn.seconds, std::vector<float>{0.85f});
  EXPECT_TRUE(scene.moving());
  EXPECT_TRUE(scene.turning());

  scene.run(32);  // 0.5 s
  ExpectNear(scene.body(), glide.via);
  EXPECT_EQ(glide.move.leg, 1);
  // 0.85 s is 54.4 frames, so the turn ends in the 55th, of which 32 have already run.
  EXPECT_EQ(scene.runUntilMovedOrTurned(), 55 - 32);  // the turn ends first, after 0.85 s
  EXPECT_TRUE(glide.turn.done);
  EXPECT_FALSE(car.follower()->enabled());
  // The second leg takes 1.42 × 64 = 90.9, so 91 frames after the 32 of the first, less the 55
  // already run. The follower comes back on only when both move and turn are done.
  EXPECT_EQ(scene.runUntilDone(), 32 + 91 - 55);  // and the move 1.42 s after the centre point
  EXPECT_TRUE(car.follower()->enabled());
  EXPECT_FALSE(scene.probe.gliding());
  EXPECT_EQ(car.body()->localPosition(), glm::vec3(0));
  EXPECT_EQ(car.followSpeed(), car.cruiseSpeed());
}

TEST(OneWayRoads, OntoAOneWayRoadTheCarJumpsToTheEndPointsControlPointAndTheTurnEndsLast) {
  for (bool wasBackward : {false, true}) {
    SCOPED_TRACE(wasBackward);
    LaneScene scene;
    Car& car = scene.car;
    const auto& glide = scene.probe.glide();
    scene.probe.setPhase(Phase::drivingPlayerRoad);
    // The follower's direction must survive the jump. It decides which way the body ends up
    // facing, while the car's own direction becomes forward in both runs.
    car.follower()->direction = wasBackward ? engine::Direction::Backward : engine::Direction::Forward;
    const glm::vec3 seen = scene.body();
    Point& end = scene.pointAside(scene.other, 1);
    end.endsOnOneWayRoad = true;
    scene.probe.joinOneWayRoad(LaneScene::hitOn(end));

    EXPECT_EQ(car.follower()->spline.get(), end.spline.get());
    EXPECT_EQ(car.follower()->direction, wasBackward ? engine::Direction::Backward : engine::Direction::Forward);
    EXPECT_EQ(car.follower()->percent(), 0.5);
    EXPECT_EQ(car.direction(), Car::Direction::forward);
    EXPECT_EQ(car.phase(), Phase::joiningOneWayRoad);
    EXPECT_EQ(scene.probe.route().registeredRoad.get(), scene.other.getComponent<Road>());
    EXPECT_EQ(scene.other.getComponent<Road>()->cars.size(), 1u);
    ExpectNear(glide.end, {30, 0, 0});
    ExpectNear(glide.endTurn * glm::vec3(0, 0, 1), {0, 0, wasBackward ? -1.0f : 1.0f});
    ExpectNear(scene.body(), seen);
    // One straight leg with no centre point, unlike turning into or leaving a player road.
    EXPECT_EQ(glide.move.from, std::vector<glm::vec3>{seen});
    EXPECT_EQ(glide.move.to, std::vector<glm::vec3>{glide.end});
    EXPECT_EQ(glide.move.seconds, std::vector<float>{0.7f});
    EXPECT_EQ(glide.turn.seconds, std::vector<float>{1.2f});
    EXPECT_TRUE(scene.moving());

    // 0.7 s is 44.8 frames, so the move ends in the 45th. The turn needs 76.8 and ends in the
    // 77th, and the follower waits for it.
    EXPECT_EQ(scene.runUntilMovedOrTurned(), 45);  // the move, after 0.7 s
    EXPECT_TRUE(glide.move.done);
    EXPECT_FALSE(car.follower()->enabled());
    EXPECT_EQ(scene.runUntilDone(), 77 - 45);  // then the turn, after 1.2 s
    EXPECT_TRUE(car.follower()->enabled());
    EXPECT_FALSE(scene.probe.gliding());
    EXPECT_EQ(car.body()->localPosition(), glm::vec3(0));
  }
}

TEST(OneWayRoads, BackOnALaneTheBodyTakesItsLaneSideJustPastTheEndPoint) {
  struct Case {
    const char* what;
    Point::Direction lane;
    bool rightShownBefore;
    float side, heading;
  };
  const Case cases[] = {
      {"forward lane", Point::Direction::forward, true, 2.2f, 1},
      {"backward lane, entered from a forward one", Point::Direction::backward, true, -2.2f, -1},
      {"backward lane, entered from a backward one", Point::Direction::backward, false, -2.2f, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LaneScene scene;
    Car& car = scene.car;
    const auto& glide = scene.probe.glide();
    scene.probe.setPhase(Phase::drivingPlayerRoad);
    // Set by hand so the check below can show that leaving a player road keeps the registered
    // road, where joining a one-way road replaces it.
    scene.probe.route().registeredRoad = scene.lane.getComponent<Road>();
    if (!c.rightShownBefore) {
      // As a car that came off a backward lane rides a player road: the left body, turned to face along it.
      scene.probe.show(car.leftBody());
      car.leftBody()->setLocalEulerAngles({0, 0, 0});
    }
    const glm::vec3 seen = scene.body();
    Point& end = scene.pointAside(scene.other, 1);
    end.direction = c.lane;
    Car& laneCar = scene.addCar({60, 0, 0});
    // The lane car last seen at the end point becomes the one this car gives way to.
    end.lastCarSeen = laneCar.transform();
    scene.probe.leavePlayerRoad(LaneScene::hitOn(end));

    const bool backward = c.lane == Point::Direction::backward;
    EXPECT_EQ(car.phase(), Phase::leavingPlayerRoad);
    EXPECT_EQ(scene.probe.route().givingWayTo.get(), &laneCar.transform());
    EXPECT_EQ(car.direction(), backward ? Car::Direction::backward : Car::Direction::forward);
    EXPECT_EQ(scene.probe.route().registeredRoad.get(), scene.lane.getComponent<Road>());
    EXPECT_EQ(car.follower()->spline.get(), end.spline.get());
    EXPECT_EQ(car.follower()->direction, backward ? engine::Direction::Backward : engine::Direction::Forward);
    // The road is 100 units long, so 0.025 puts the root 2.5 units up the spline from the end
    // point, whichever way the lane runs.
    EXPECT_EQ(car.follower()->percent(), 0.5 + 0.025);
    EXPECT_EQ(car.body(), backward ? car.leftBody() : car.rightBody());
    EXPECT_EQ(car.rightBody()->gameObject().activeSelf(), !backward);
    EXPECT_EQ(car.leftBody()->gameObject().activeSelf(), backward);
    // The body's offset is measured in the root's frame, which faces up the spline in both
    // directions, so -0.4 always lowers z. Only the side and the 1 unit along the heading flip: z
    // is 0.6 on a forward lane and -1.4 on a backward one.
    ExpectNear(glide.via, {30 + c.side, -0.05f, -0.4f + c.heading});
    ExpectNear(glide.end, {30 + c.side, -0.05f, 2.5f - 0.4f});
    ExpectNear(glide.endTurn * glm::vec3(0, 0, 1), {0, 0, c.heading});
    ExpectNear(scene.body(), seen);
    const float firstLeg = glm::distance(seen, glide.via);
    ASSERT_EQ(glide.move.seconds.size(), 2u);
    EXPECT_EQ(glide.move.seconds[0], 0.7f);
    // The second leg's time is its length divided by the first leg's. On the forward lane that is
    // 1.5 over roughly 30, about 0.05 s.
    EXPECT_FLOAT_EQ(glide.move.seconds[1], glm::distance(glide.via, glide.end) / firstLeg);
    EXPECT_EQ(glide.turn.seconds, std::vector<float>{0.9f});
    EXPECT_TRUE(scene.moving());

    scene.runUntilDone();
    EXPECT_TRUE(car.follower()->enabled());
    ExpectNear(car.body()->localPosition(), {c.side, -0.05f, -0.4f});
  }
}

TEST(OneWayRoads, APointThatDoesNotQualifyLeavesTheCarStandingWithItsFollowerOff) {
  enum class Fault { inactive, alreadyActedOn, exitAtABranchPoint };
  for (Fault fault : {Fault::inactive, Fault::alreadyActedOn, Fault::exitAtABranchPoint}) {
    SCOPED_TRACE(static_cast<int>(fault));
    LaneScene scene;
    Car& car = scene.car;
    Point& point = scene.pointAside(scene.other, 1);
    point.startsPlayerRoad = true;
    point.setActive(fault != Fault::inactive);
    // Having the point as its last marker means the car has already dealt with it.
    if (fault == Fault::alreadyActedOn) scene.probe.route().lastMarker = point.transform();
    // The phase suits the method called, so the refusal comes from the point and not from the
    // car's state.
    scene.probe.setPhase(fault == Fault::exitAtABranchPoint ? Phase::drivingPlayerRoad : Phase::driving);
    if (fault == Fault::exitAtABranchPoint)
      scene.probe.leavePlayerRoad(LaneScene::hitOn(point));
    else
      scene.probe.enterPlayerRoad(LaneScene::hitOn(point));
    // A refusal is not a no-op: the car keeps its old spline but ends up stranded, with its
    // follower off and the point still held.
    EXPECT_FALSE(car.follower()->enabled());
    EXPECT_EQ(car.follower()->spline.get(), LaneScene::splineOf(scene.lane));
    EXPECT_EQ(car.phase(), Phase::stranded);
    EXPECT_TRUE(scene.probe.holdsPoint());
  }
}

TEST(OneWayRoads, AManoeuvreHaltsWhileACarIsInFrontOfTheBody) {
  LaneScene scene;
  Car& car = scene.car;
  engine::GameObject& player = scene.road("Player", {scene.body(), scene.body() + glm::vec3(20, 0, 0)});
  Point& branch = scene.pointAside(scene.lane, 0);
  branch.startsPlayerRoad = true;
  branch.spline = LaneScene::splineOf(player);
  scene.probe.enterPlayerRoad(LaneScene::hitOn(branch));
  // Stands in the body's line of sight to the north, although the manoeuvre itself leads east.
  Car& blocker = scene.addCar({0, 0, 6});
  scene.run(1);  // the first step comes before the forward check has seen the car
  const glm::vec3 halted = scene.body();
  const float elapsed = scene.probe.glide().move.legProgress;
  scene.run(30);
  EXPECT_TRUE(scene.probe.ahead().sawCar);
  EXPECT_EQ(scene.body(), halted);
  // The glide's clock stops along with the body, so the car resumes where it halted instead of
  // jumping to make up the lost time.
  EXPECT_EQ(scene.probe.glide().move.legProgress, elapsed);
  EXPECT_EQ(car.phase(), Phase::enteringPlayerRoad);
  EXPECT_TRUE(scene.moving());

  scene.engine.destroy(blocker.gameObject());
  scene.run(2);  // the car goes at the end of the first frame; the second frame's check finds the road clear
  EXPECT_FALSE(scene.probe.ahead().sawCar);
  // The glide steps before the forward check, so the frame that finds the road clear still leaves
  // the body in place, and it moves in the next one.
  EXPECT_EQ(scene.body(), halted);
  scene.run(1);
  EXPECT_NE(scene.body(), halted);
  scene.runUntilDone();
  EXPECT_TRUE(car.follower()->enabled());
}

}  // namespace
}  // namespace jamless
