/*
 * Checks how a car takes the next road, picks its way at a junction and decides whether it may
 * cross. Splines, points and ray hits are built by hand instead of being met while driving, and
 * CarProbe reaches the car's methods and route state. One scene adds two routes to the same target
 * and two ways, so that the way chosen shows which route was used.
 */
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/services/log.h"
#include "engine/spline/spline_follower.h"
#include "game/roads/car_spawner.h"
#include "game/roads/junction_point.h"
#include "game/roads/point.h"
#include "game/roads/road.h"
#include "game/roads/route_controller.h"
#include "game/traffic/car.h"
#include "game/traffic/traffic_test_scene.h"

namespace jamless {
namespace {

using testing::CarProbe;
using testing::TrafficScene;

// The scene's own `car` hides the inherited member of that name, which is the template it is
// instantiated from; hence the qualified access. It is declared before `probe` because the probe
// is built from it.
struct RouteScene : TrafficScene {
  Car& car = *engine.instantiate(TrafficScene::car->root()).getComponent<Car>();
  CarProbe probe{car};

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
    car.follower()->spline = path;
    car.follower()->direction = forward ? engine::Direction::Forward : engine::Direction::Backward;
    car.follower()->setPercent(percent);
  }
};

TEST(RouteChoice, ACarEntersTheNextRoadOnlyAtTheEndOfItsSpline) {
  struct Case {
    bool forward;
    double percent;
    bool enters;
  };
  // The cases lie on both sides of each threshold and on its nominal value: 0.99 and 0.01
  // themselves do not enter, as the float constants lie just beyond them.
  for (const Case& c : {Case{true, 0.985, false}, Case{true, 0.99, false}, Case{true, 0.995, true},
                        Case{false, 0.015, false}, Case{false, 0.01, false}, Case{false, 0.005, true}}) {
    SCOPED_TRACE(c.percent);
    RouteScene scene;
    engine::GameObject& before = scene.engine.createObject("before");
    scene.carOn(scene.spline(before, {0, 0, 0}, {0, 0, 50}), c.forward, c.percent);
    engine::GameObject& next = scene.engine.createObject("road");
    auto& road = next.addComponent<Road>();
    road.spline = scene.spline(next, {0, 0, 60}, {0, 0, 100});
    // enterRoad looks for the Road on the parent of the object hit, so the entry has to be a child
    // of the road.
    const engine::RaycastHit entry =
        scene.hitOn(next.createChild("entry"), c.forward ? "ForwardPoint" : "BackwardPoint");
    scene.probe.enterRoad(entry, c.forward);
    EXPECT_EQ(scene.car.follower()->spline.get() == road.spline.get(), c.enters);
    EXPECT_EQ(scene.probe.route().registeredRoad.get() == &road, c.enters);
    if (!c.enters) continue;
    EXPECT_EQ(scene.car.follower()->percent(), c.forward ? 0.0 : 1.0);
    EXPECT_EQ(scene.car.body(), c.forward ? scene.car.rightBody() : scene.car.leftBody());
  }
}

// From the point before a junction, route `longer` leaves by way 0 and route `shorter` by way 1.
struct CandidateScene : RouteScene {
  CarSpawner& from = engine.createObject("A").addComponent<CarSpawner>();
  CarSpawner& to = engine.createObject("B").addComponent<CarSpawner>();
  RouteController& routes = engine.createObject("routes").addComponent<RouteController>();
  Point& before = point({0, 0, 0});
  std::vector<JunctionWay> ways;

  CandidateScene(int longer, int shorter, float shorterExitX) {
    probe.route().spawner = from;
    probe.route().target = to.transform();
    SpawnerRoutes table{from, {Route{route(longer, 100), to}, Route{route(shorter, shorterExitX), to}}};
    routes.allRoutes = {table};
    for (float x : {100.0f, -100.0f}) {
      JunctionWay way;
      way.spline = spline(engine.createObject("way"), {0, 0, 0}, {x, 0, 10});
      ways.push_back(way);
    }
  }
  // Makes count + 1 points, of which the first comes ahead of `before`. Clipped at `before`,
  // exactly `count` remain: a count of 9 makes ten points, and nine are compared.
  std::vector<engine::Ref<Point>> route(int count, float exitX) {
    std::vector<engine::Ref<Point>> points{point({-5, 0, -20}), before};
    for (int i = 2; i < count + 1; ++i) points.push_back(point({exitX, 0, 10.0f * i}));
    return points;
  }
};

// The shorter route is listed second and leaves by way 1, so taking the first route or falling
// back to way 0 would fail here.
TEST(RouteChoice, TheRouteWithFewestPointsPicksTheWayWhateverTheTraffic) {
  CandidateScene scene(12, 9, -100);
  EXPECT_EQ(scene.probe.chooseWay(scene.ways, scene.before), 1);
}

TEST(RouteChoice, WaysEndingEquallyNearTheNextPointGoToTheFirstWay) {
  CandidateScene scene(12, 9, 0);
  // Both ways now end at the same spot, so their distances to the next point are exactly equal and
  // the lower index has to win.
  scene.ways[1].spline->setPointPosition(1, {100, 0, 10});
  EXPECT_EQ(scene.probe.chooseWay(scene.ways, scene.before), 0);
}

TEST(RouteChoice, AJunctionPointWithoutItsLanePointTakesTheFirstWayAndSaysSo) {
  RouteScene scene;
  engine::GameObject& before = scene.engine.createObject("before");
  // At percent 1 the end-of-spline check lets the car in. laneIn stays unset, so the way choice is
  // skipped, yet the car still enters way 0 and is listed on it.
  scene.carOn(scene.spline(before, {0, 0, 0}, {0, 0, 50}), true, 1);
  engine::GameObject& entry = scene.engine.createObject("junctionPoint");
  auto& point = entry.addComponent<JunctionPoint>();
  for (float x : {-20.0f, 20.0f})
    point.ways.push_back({scene.spline(entry.createChild("way"), {0, 0, 55}, {x, 0, 70}), {}});
  scene.probe.enterJunction(scene.hitOn(entry, "junctionPoint"));
  EXPECT_TRUE(scene.engine.log().contains("HATALIIII BÖLÜM"));
  EXPECT_EQ(scene.probe.route().wayIndex, 0);
  EXPECT_EQ(scene.car.phase(), Car::Phase::atJunctionEntry);
  EXPECT_EQ(scene.car.follower()->spline.get(), point.ways[0].spline.get());
  ASSERT_EQ(point.ways[0].carsOnFirstHalf.size(), 1u);
}

TEST(RouteChoice, OnlyACarQueuedOrCrossingOnTheFirstHalfOfAConflictingWayBlocksTheJunction) {
  RouteScene scene;
  engine::GameObject& entry = scene.engine.createObject("J");
  entry.setTag("junctionPoint");
  auto& point = entry.addComponent<JunctionPoint>();
  engine::Spline& ours = scene.spline(entry.createChild("ours"), {0, 0, 0}, {0, 0, 20});
  engine::Spline& crossing = scene.spline(entry.createChild("crossing"), {-10, 0, 10}, {10, 0, 10});
  point.ways = {{ours, {}}, {crossing, {}}};
  // Only `ours` waits for `crossing`. The junction entry and way index are then written straight
  // into the route state, which enterJunction would otherwise fill.
  point.conflicts = {{ours, {crossing}}};
  scene.probe.route().junctionEntry = entry.transform();
  scene.probe.route().wayIndex = 0;
  auto& other = *scene.engine.instantiate(scene.TrafficScene::car->root()).getComponent<Car>();
  point.ways[1].carsOnFirstHalf.emplace_back(other.transform());
  // The other car stays listed in every round and only its phase changes, so driving frees the way
  // even with the list entry in place.
  for (Car::Phase phase : {Car::Phase::crossingJunction, Car::Phase::queuedAtGate, Car::Phase::driving}) {
    CarProbe{other}.setPhase(phase);
    EXPECT_EQ(scene.probe.junctionWayFree(), phase == Car::Phase::driving);
  }
}

}  // namespace
}  // namespace jamless
