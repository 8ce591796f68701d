#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/spline/spline_follower.h"
#include "game/frame/traffic_controller.h"
#include "game/roads/network_fixture.h"
#include "game/roads/route_controller.h"
#include "game/traffic/car_controller.h"
#include "game/traffic/car_template.h"
#include "game/traffic/traffic_test_scene.h"

namespace jamless {
namespace {

using testing::kFrame;
using testing::TrafficScene;
using testing_networks::At;
using testing_networks::ThreeWay;
using Type = CarControllerNew::InJunctionType;

constexpr float kNear = 1e-4f;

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

  PlayerRoadScene() {
    LoadNetworkScene(engine, [this](NetworkBuilder& network) {
      network.buildingTool();
      network.routeController();
      net.build(network);
      traffic = &engine.createObject("TrafficController").addComponent<TrafficController>();
      traffic->playerState = TrafficController::PlayerState::play;
    });
    branch = ThreeWay::road(net.a).backwardPoints[1];
    end = ThreeWay::road(net.b).forwardPoints[1];
    player = &NetworkBuilder(engine).playerRoad(*branch, *end, {At(30, -19), At(19, -19), At(19, -10)});
    // As in the level templates, the points watch for cars only, not for their own colliders.
    for (Point* point : {branch, end}) point->layerMask = engine::layerBit(kCarLayer);
    RouteController::instance->UpdateAllRoutes(*branch, *end);
  }
  CarControllerNew& carOn(engine::Spline* spline, bool forward, double percent, CarSpawner& target) {
    CarControllerNew& driver = addCar();
    PutOnSpline(*driver.follower, spline, forward);
    driver.follower->setPercent(percent);
    driver.spawnPoint = net.a;
    driver.target = target.transform();
    return driver;
  }
  // A car leaving A on its outgoing lane, its root `before` units short of the branch point.
  CarControllerNew& carFromA(CarSpawner& target, float before) {
    engine::Spline* lane = ThreeWay::road(net.a).spline;
    CarControllerNew& driver =
        carOn(lane, false, lane->project(branch->transform().position() + At(0, -before)), target);
    driver.carModel->gameObject().setActive(false);
    driver.carModel = driver.leftCar;
    driver.leftCar->gameObject().setActive(true);
    driver.direction = CarControllerNew::Direction::backward;
    return driver;
  }
};

TEST(OneWayRoads, ACarTakesAPlayerRoadOnAnyOfItsRoutesAndOtherCarsDriveBy) {
  for (bool toB : {true, false}) {
    SCOPED_TRACE(toB ? "to B" : "to C");
    PlayerRoadScene scene;
    const auto& routes = RouteController::instance->allRoutes[0].routes;
    ASSERT_EQ(routes.size(), 3u);  // to B, to C, and to B through the player road
    ASSERT_GT(routes[2].routeChild.size(), routes[0].routeChild.size());
    CarControllerNew& car = scene.carFromA(toB ? *scene.net.b : *scene.net.c, 7);
    scene.runSeconds(3);
    EXPECT_EQ(car.isStayOneWayJunction, toB);
    EXPECT_EQ(car.follower->spline.get(), toB ? scene.player->spline.get() : ThreeWay::road(scene.net.a).spline.get());
    if (toB) {
      // Turned round from the lane's backward way to ride the player road's centre line.
      ExpectNear(car.carModel->localPosition(), {0, 0, 0});
      ExpectNear(car.carModel->forward(), car.transform().forward());
    } else {
      EXPECT_GT(car.transform().position().z, scene.branch->transform().position().z);
      EXPECT_FALSE(scene.branch->isBusy);
    }
  }
}

TEST(OneWayRoads, ASecondCarWaitsAtTheBranchPointUntilTheFirstHasTurnedIn) {
  PlayerRoadScene scene;
  CarControllerNew& first = scene.carFromA(*scene.net.b, 7);
  CarControllerNew& second = scene.carFromA(*scene.net.b, 10);
  bool waitedAtBusyPoint = false;
  scene.run(20);
  ASSERT_TRUE(first.isInJunctionOneWay);
  while (first.isInJunctionOneWay) {
    waitedAtBusyPoint |= second.isPoint && !second.isCar && second.followSpeed() == 0 && scene.branch->isBusy;
    EXPECT_FALSE(second.isInJunctionOneWay);
    scene.run(1);
  }
  EXPECT_TRUE(waitedAtBusyPoint);
  scene.runSeconds(0.5f);
  EXPECT_TRUE(second.isStayOneWayJunction);
  EXPECT_EQ(second.follower->spline.get(), scene.player->spline.get());
}

TEST(OneWayRoads, ACarAtTheEndOfAPlayerRoadWaitsWhileALaneCarStandsAtTheEndPoint) {
  PlayerRoadScene scene;
  engine::Spline* lane = ThreeWay::road(scene.net.b).spline;
  CarControllerNew& onLane =
      scene.carOn(lane, true, lane->project(scene.end->transform().position() + At(-2.8f, 2.2f)), *scene.net.b);
  onLane.carSpeed = 0;
  CarControllerNew& merging = scene.carOn(scene.player->spline, true, 0.7, *scene.net.b);
  merging.isStayOneWayJunction = true;
  merging.carModel->setLocalPosition({0, 0, 0});
  scene.runSeconds(2);
  EXPECT_TRUE(scene.end->isBusyForOneWay);
  EXPECT_EQ(merging.followSpeed(), 0);
  EXPECT_EQ(merging._moveInJunctionType, Type::NONE);
  EXPECT_EQ(merging.follower->spline.get(), scene.player->spline.get());

  onLane.carSpeed = 5;
  scene.runSeconds(3);
  EXPECT_FALSE(merging.isStayOneWayJunction);
  EXPECT_EQ(merging.follower->spline.get(), lane);
  EXPECT_GT(merging.follower->percent(), lane->percentOf(scene.end->splineIndex));
  EXPECT_GT(merging.followSpeed(), 0);
}

// A car at the origin on a lane running north, its body 2.2 to the right, and the point of a player road's end or
// start in front of it; the point lies on the car's own road or on another one.
struct LanePointScene : TrafficScene {
  engine::GameObject& lane = road("Lane", {0, 0, -50}, {0, 0, 50});
  engine::GameObject& other = road("Other", {30, 0, -50}, {30, 0, 50});
  CarControllerNew& car = addCar();

  LanePointScene() { PutOnSpline(*car.follower, lane.getComponent<engine::Spline>(), true); }
  engine::GameObject& road(const std::string& name, const glm::vec3& from, const glm::vec3& to) {
    engine::GameObject& object = engine.createObject(name);
    object.addComponent<Road>().spline = &object.addComponent<engine::Spline>();
    object.getComponent<engine::Spline>()->setPoints({{from}, {to}});
    return object;
  }
  void placeCar(double percent) { car.follower->setPercent(percent); }
  Point& pointAhead(bool onCarsRoad) {
    engine::GameObject& parent = onCarsRoad ? lane : other;
    Point& point = obstacle("Point", 3, &parent).addComponent<Point>();
    point.spline = parent.getComponent<engine::Spline>();
    return point;
  }
};

TEST(OneWayRoads, LanePointRulesStopGoOnOrStartTheManoeuvreThePointCallsFor) {
  struct Case {
    const char* what;
    bool isInOneWay, isStart, onCarsRoad, onPlayerRoad, isBusy, isBusyForOneWay, isActive;
    bool stops;
    Type manoeuvre;
  };
  const Case cases[] = {
      {"one-way road's end, car already on that road", true, false, true, true, false, false, false, false, Type::NONE},
      {"one-way road's end, car on a player road", true, false, false, true, false, false, true, true,
       Type::ONE_WAY_TO_ONE_WAY},
      {"one-way road's end, car on a lane", true, false, false, false, false, false, false, false, Type::NONE},
      {"end point, car on a player road", false, false, false, true, false, false, true, true, Type::EXIT_FROM_ONE_WAY},
      {"end point, car on its lane with a lane car there", false, false, true, false, false, true, false, false,
       Type::NONE},
      {"busy branch point", false, true, true, false, true, false, false, true, Type::NONE},
      {"end point with a lane car there, car on a player road", false, false, false, true, false, true, false, true,
       Type::NONE},
      {"busy one-way end on the car's own road, car on it", true, false, true, true, true, true, false, false,
       Type::NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LanePointScene scene;
    Point& point = scene.pointAhead(c.onCarsRoad);
    point.isInOneWay = c.isInOneWay;
    point.isStart = c.isStart;
    point.isBusy = c.isBusy;
    point.isBusyForOneWay = c.isBusyForOneWay;
    point.isActive = c.isActive;
    scene.car.isStayOneWayJunction = c.onPlayerRoad;
    scene.placeCar(0.5);
    scene.run(1);
    EXPECT_EQ(scene.car.selectedPoint.get(), &point);
    EXPECT_EQ(scene.car.followSpeed(), c.stops ? 0 : scene.car.carSpeed);
    EXPECT_EQ(scene.car._moveInJunctionType, c.manoeuvre);
    const bool marked = c.manoeuvre != Type::NONE;
    EXPECT_EQ(scene.car.isInJunctionOneWay, marked);
    EXPECT_EQ(point.isBusy, marked || c.isBusy);
    EXPECT_EQ(scene.car.follower->enabled(), !marked);
  }
}

}  // namespace
}  // namespace jamless
