#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/services/log.h"
#include "engine/spline/spline_follower.h"
#include "game/roads/junction_point.h"
#include "game/roads/point.h"
#include "game/roads/road.h"
#include "game/roads/route_controller.h"
#include "game/traffic/car_controller.h"
#include "game/traffic/car_spawner.h"
#include "game/traffic/traffic_test_scene.h"

namespace jamless {
namespace {

using testing::TrafficScene;

struct RouteScene : TrafficScene {
  CarControllerNew& car = *engine.instantiate(TrafficScene::car->root()).getComponent<CarControllerNew>();

  engine::Spline& spline(engine::GameObject& object, const glm::vec3& from, const glm::vec3& to) {
    auto& path = object.addComponent<engine::Spline>();
    path.setPoints({{from}, {to}});
    return path;
  }
  // A tagged object with a collider, as the forward ray meets it.
  engine::RaycastHit hitOn(engine::GameObject& object, const std::string& tag) {
    object.setTag(tag);
    engine::RaycastHit hit;
    hit.collider = &object.addComponent<engine::BoxCollider>();
    hit.object = &object;
    return hit;
  }
  Point& point(const glm::vec3& at, engine::GameObject* parent = nullptr) {
    engine::GameObject& object = parent ? parent->createChild("point") : engine.createObject("point");
    object.transform().setPosition(at);
    return object.addComponent<Point>();
  }
  void carOn(engine::Spline& path, bool forward, double percent) {
    car.follower->spline = path;
    car.follower->direction = forward ? engine::Direction::Forward : engine::Direction::Backward;
    car.follower->setPercent(percent);
  }
};

TEST(RouteChoice, ACarEntersTheNextRoadOnlyAtTheEndOfItsSpline) {
  struct Case {
    bool forward;
    double percent;
    bool enters;
  };
  for (const Case& c : {Case{true, 0.985, false}, Case{true, 0.99, false}, Case{true, 0.995, true},
                        Case{false, 0.015, false}, Case{false, 0.01, false}, Case{false, 0.005, true}}) {
    SCOPED_TRACE(c.percent);
    RouteScene scene;
    engine::GameObject& before = scene.engine.createObject("before");
    scene.carOn(scene.spline(before, {0, 0, 0}, {0, 0, 50}), c.forward, c.percent);
    engine::GameObject& next = scene.engine.createObject("road");
    auto& road = next.addComponent<Road>();
    road.spline = scene.spline(next, {0, 0, 60}, {0, 0, 100});
    const engine::RaycastHit entry =
        scene.hitOn(next.createChild("entry"), c.forward ? "ForwardPoint" : "BackwardPoint");
    scene.car.SetNewRoad(entry, c.forward);
    EXPECT_EQ(scene.car.follower->spline.get() == road.spline.get(), c.enters);
    EXPECT_EQ(scene.car.lastOnTheRoad.get() == &road, c.enters);
    if (!c.enters) continue;
    EXPECT_EQ(scene.car.follower->percent(), c.forward ? 0.0 : 1.0);
    EXPECT_EQ(scene.car.carModel.get(), c.forward ? scene.car.rightCar.get() : scene.car.leftCar.get());
  }
}

// From the point before a junction, route `longer` leaves by way 0 and route `shorter` by way 1.
struct CandidateScene : RouteScene {
  CarSpawner& from = engine.createObject("A").addComponent<CarSpawner>();
  CarSpawner& to = engine.createObject("B").addComponent<CarSpawner>();
  RouteController& routes = engine.createObject("routes").addComponent<RouteController>();
  Point& before = point({0, 0, 0});
  std::vector<JunctionWays> ways;

  CandidateScene(int longer, int shorter, float shorterExitX) {
    car.spawnPoint = from;
    car.target = to.transform();
    Routes table{from, {RouteChild{route(longer, 100), to}, RouteChild{route(shorter, shorterExitX), to}}};
    routes.allRoutes = {table};
    for (float x : {100.0f, -100.0f}) {
      JunctionWays way;
      way.spline = spline(engine.createObject("way"), {0, 0, 0}, {x, 0, 10});
      ways.push_back(way);
    }
  }
  std::vector<engine::Ref<Point>> route(int count, float exitX) {
    std::vector<engine::Ref<Point>> points{point({-5, 0, -20}), before};
    for (int i = 2; i < count + 1; ++i) points.push_back(point({exitX, 0, 10.0f * i}));
    return points;
  }
};

TEST(RouteChoice, TheRouteWithFewestPointsPicksTheWayWhateverTheTraffic) {
  CandidateScene scene(12, 9, -100);
  EXPECT_EQ(scene.car.FindNearestRoad(scene.ways, scene.before), 1);
  ASSERT_EQ(scene.car.allTargets.size(), 2u);
  EXPECT_EQ(scene.car.allTargets[0].list.size(), 12u);
  EXPECT_EQ(scene.car.allTargets[1].list.size(), 9u);
  EXPECT_TRUE(scene.car.allTargets[1].isMoreNearest);
}

TEST(RouteChoice, WaysEndingEquallyNearTheNextPointGoToTheFirstWay) {
  CandidateScene scene(12, 9, 0);
  scene.ways[1].spline->setPointPosition(1, {100, 0, 10});
  EXPECT_EQ(scene.car.FindNearestRoad(scene.ways, scene.before), 0);
}

TEST(RouteChoice, ARouteCostsThirtyAJunctionAndEachRoadStretchItsLanesFigure) {
  RouteScene scene;
  std::vector<engine::Ref<Point>> route;
  for (float figure : {2.5f, 4.0f}) {
    engine::GameObject& object = scene.engine.createObject("road");
    object.addComponent<Road>().TrafficStiuationForwardValue = figure;
    for (int i = 0; i < 3; ++i) route.push_back(&scene.point({0, 0, float(i)}, &object));
  }
  route[2]->isJunctionPoint = true;
  EXPECT_FLOAT_EQ(CarControllerNew::GetTrafficTotalValue(route), 36.5f);
}

TEST(RouteChoice, AJunctionPointWithoutItsLanePointTakesTheFirstWayAndSaysSo) {
  RouteScene scene;
  engine::GameObject& before = scene.engine.createObject("before");
  scene.carOn(scene.spline(before, {0, 0, 0}, {0, 0, 50}), true, 1);
  engine::GameObject& entry = scene.engine.createObject("junctionPoint");
  auto& point = entry.addComponent<JunctionPoint>();
  for (float x : {-20.0f, 20.0f})
    point.junctionRoads.push_back({scene.spline(entry.createChild("way"), {0, 0, 55}, {x, 0, 70}), true, {}});
  scene.car.SetNewJunction(scene.hitOn(entry, "junctionPoint"));
  EXPECT_TRUE(scene.engine.log().contains("HATALIIII BÖLÜM"));
  EXPECT_EQ(scene.car.selectedPointIndex, 0);
  EXPECT_TRUE(scene.car.isInJunction);
  EXPECT_EQ(scene.car.follower->spline.get(), point.junctionRoads[0].spline.get());
  ASSERT_EQ(point.junctionRoads[0].inCars.size(), 1u);
  EXPECT_EQ(scene.car.kavsakTipi, "SetnewRoad");
}

TEST(RouteChoice, OnlyACarOnTheFirstHalfOfAConflictingWayBlocksTheJunction) {
  RouteScene scene;
  engine::GameObject& entry = scene.engine.createObject("J");
  entry.setTag("junctionPoint");
  auto& point = entry.addComponent<JunctionPoint>();
  engine::Spline& ours = scene.spline(entry.createChild("ours"), {0, 0, 0}, {0, 0, 20});
  engine::Spline& crossing = scene.spline(entry.createChild("crossing"), {-10, 0, 10}, {10, 0, 10});
  point.junctionRoads = {{ours, true, {}}, {crossing, true, {}}};
  point.waitRoads = {{ours, {crossing}}};
  scene.car.juntionPointTransfom = entry.transform();
  scene.car.selectedPointIndex = 0;
  auto& other = *scene.engine.instantiate(scene.TrafficScene::car->root()).getComponent<CarControllerNew>();
  point.junctionRoads[1].inCars.emplace_back(other.transform());
  for (bool firstHalf : {true, false}) {
    other.isInJunctionStep2 = firstHalf;
    EXPECT_EQ(scene.car.isJunctionSuitable(), !firstHalf);
  }
}

}  // namespace
}  // namespace jamless
