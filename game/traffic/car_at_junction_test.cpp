#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/colliders.h"
#include "engine/spline/spline_follower.h"
#include "game/junctions/junction.h"
#include "game/roads/network_fixture.h"
#include "game/traffic/car_template.h"
#include "game/traffic/traffic_test_scene.h"

namespace jamless {
namespace {

using testing_networks::ThreeWay;

// Spawn points A (south), B (east) and C (west) round a junction with a gate at each entry, numbered 1 to 3 in that
// order, a passing zone over it and a kill volume before each spawn point. Ways yield only where a test says so.
struct JunctionScene : testing::TrafficScene {
  ThreeWay net;
  Junction* junction = nullptr;

  JunctionScene() {
    loadNetwork([this](NetworkBuilder& network) {
      net.build(network);
      gates();
      for (CarSpawner* spawner : {net.a, net.b, net.c}) {
        spawner->carTemplate = &car->root();
        kill(*spawner);
      }
    });
  }
  void gates() {
    engine::GameObject& object = engine.createObject("J");
    junction = &object.addComponent<Junction>();
    junction->gatePattern = {"1", "2", "3"};
    // Long enough for a queued car to come to rest.
    junction->releaseIntervalMin = junction->releaseIntervalMax = 2;
    for (std::size_t i = 0; i < net.junction.size(); ++i) {
      JunctionPoint& entry = *net.junction[i];
      entry.transform().setParent(&object.transform());
      entry.junction = junction;
      entry.gameObject().addComponent<JunctionGate>().number = static_cast<int>(i) + 1;
    }
    // The ways run between the road ends at (0, -8), (8, 0) and (-8, 0).
    engine::GameObject& zone = object.createChild("PassingZone");
    zone.setLayer(kPassingZoneLayer);
    zone.transform().setPosition({0, 0, -4});
    auto& box = zone.addComponent<engine::BoxCollider>();
    box.setSize({22, 6, 14});
    box.setCenter({0, 3, 0});
    box.setTrigger(true);
  }
  void kill(CarSpawner& spawner) {
    const engine::Transform& last = NetworkBuilder::firstRoadOf(spawner).forwardPoints.back()->transform();
    engine::GameObject& object = spawner.gameObject().createChild("Kill");
    object.setTag("Kill");
    markRayTarget(object, RayTargetKind::arrival);
    object.transform().setPositionAndRotation(last.position() - last.forward() * 3.0f, last.rotation());
    auto& box = object.addComponent<engine::BoxCollider>();
    box.setSize({3, 4, 1});
    box.setCenter({0, 2, 0});
  }
  // Way `to` of the entry from `from` yields to way `other` of the entry from `otherFrom`.
  void yields(int from, int to, int otherFrom, int other) {
    net.junction[from]->conflicts[to].crossingWays.push_back(net.junction[otherFrom]->ways[other].spline);
  }
  Car& spawn(CarSpawner& from, CarSpawner& to) {
    from.spawnCar(&to.transform());
    return *from.cars.back()->gameObject().getComponent<Car>();
  }
  int gateOf(const Car& queued) const {
    int gate = 0;
    for (const Junction::CarList* list : {&junction->gate(1), &junction->gate(2), &junction->gate(3)})
      for (++gate; const auto& car : *list)
        if (car.get() == &queued) return gate;
    return 0;
  }
  // Runs until every car has left the map through a kill volume; false if some never do.
  bool allArrive() {
    for (int frame = 0; frame < 64 * 60 && !engine.findAll<Car>().empty(); ++frame) run(1);
    return engine.findAll<Car>().empty() && traffic->carsOnMap == 0;
  }
};

// Entries and their ways: A (0) to B and C, B (1) to C and A, C (2) to A and B.
TEST(CarAtJunction, OfTwoCarsMeetingAtOneExitTheSecondIsQueuedAtItsGateAndReleased) {
  JunctionScene scene;
  scene.yields(0, 1, 1, 0);  // A to C and B to C share the exit
  scene.yields(1, 0, 0, 1);
  Car& fromA = scene.spawn(*scene.net.a, *scene.net.c);
  Car& fromB = scene.spawn(*scene.net.b, *scene.net.c);
  engine::Ref<Car> a = fromA, b = fromB;
  Car* queued = nullptr;
  int gate = 0;
  bool cameToRest = false;
  for (int frame = 0; frame < 64 * 15 && a && b && !(queued && !queued->queuedAtGate()); ++frame) {
    scene.run(1);
    for (Car* car : {a.get(), b.get()}) {
      if (!car || !car->queuedAtGate()) continue;
      if (!queued) gate = scene.gateOf(*car);
      EXPECT_TRUE(!queued || queued == car) << "both cars queued";
      queued = car;
      cameToRest |= car->followSpeed() == 0;
    }
  }
  ASSERT_NE(queued, nullptr);
  EXPECT_EQ(gate, queued == &fromA ? 1 : 2);
  EXPECT_TRUE(queued->inJunctionBox());
  EXPECT_TRUE(cameToRest);
  EXPECT_TRUE(scene.allArrive());
  EXPECT_TRUE(scene.junction->releasedCars().empty());
}

TEST(CarAtJunction, ACarWaitsWhileACrossingWayIsOccupiedAndGoesOnceReleased) {
  struct Case {
    float later;  // seconds between the car from C and the car from A
    bool waits;
  };
  // C to B runs straight across the left turn from A to C; half-way over, a car no longer holds the crossing.
  for (const Case& c : {Case{0.3f, true}, Case{2, false}}) {
    SCOPED_TRACE(c.later);
    JunctionScene scene;
    scene.yields(0, 1, 2, 1);
    scene.spawn(*scene.net.c, *scene.net.b);
    scene.runSeconds(c.later);
    Car& turning = scene.spawn(*scene.net.a, *scene.net.c);
    // Put on its way: crossing, or queued at its gate.
    const auto onWay = [&] { return turning.phase() == Car::Phase::crossingJunction || turning.queuedAtGate(); };
    for (int frame = 0; frame < 64 * 10 && !onWay(); ++frame) scene.run(1);
    ASSERT_TRUE(onWay());
    bool queued = false;
    float restedFor = 0;
    float fastestReleased = 0;  // on the first half of the way after the release
    for (int frame = 0; frame < 64 * 4; ++frame) {
      queued |= turning.queuedAtGate();
      if (turning.queuedAtGate() && turning.followSpeed() == 0) restedFor += testing::kFrame;
      if (queued && turning.phase() == Car::Phase::crossingJunction)
        fastestReleased = std::max(fastestReleased, turning.followSpeed());
      scene.run(1);
    }
    EXPECT_EQ(queued, c.waits);
    EXPECT_FALSE(turning.queuedAtGate());
    if (c.waits) {
      EXPECT_GT(restedFor, 0.5f);
      EXPECT_GT(fastestReleased, turning.junctionSpeed() - 0.1f);  // the blend starts at the release
    }
    EXPECT_TRUE(scene.allArrive());
  }
}

}  // namespace
}  // namespace jamless
