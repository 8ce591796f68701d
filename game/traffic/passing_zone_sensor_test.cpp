#include "game/traffic/passing_zone_sensor.h"

#include <gtest/gtest.h>

#include "engine/physics/colliders.h"
#include "engine/spline/spline_follower.h"
#include "game/junctions/junction.h"
#include "game/junctions/traffic_light.h"
#include "game/traffic/car_template.h"
#include "game/traffic/traffic_test_scene.h"

namespace jamless {
namespace {

// A road north from the origin through a zone over z 25 to `zoneEnd`, and a car on it at `z`.
struct PassingScene : testing::TrafficScene {
  engine::Spline& road = engine.createObject("road").addComponent<engine::Spline>();
  Car& car = addCar();

  PassingScene(int zoneLayer, float zoneEnd, float z) {
    road.setPoints({{{0, 0, 0}}, {{0, 0, 200}}});
    engine::GameObject& zone = engine.createObject("PassingZone");
    zone.setLayer(zoneLayer);
    zone.transform().setPosition({0, 0, (25 + zoneEnd) / 2});
    auto& box = zone.addComponent<engine::BoxCollider>();
    box.setSize({10, 6, zoneEnd - 25});
    box.setCenter({0, 3, 0});
    box.setTrigger(true);
    putOnSpline(*car.follower(), &road, true);
    car.follower()->setPercent(road.project({0, 0, z}));
    car.setCruiseSpeed(10);
  }
  // Runs until the car's root has passed `z`; false if it never does.
  bool driveTo(float z) {
    for (int frame = 0; frame < 64 * 30; ++frame) {
      if (car.transform().position().z > z) return true;
      run(1);
    }
    return false;
  }
};

TEST(PassingZoneSensor, ACarCountsAsPassingInsideAPassingZoneAndLeavingItClearsItsCrossingState) {
  for (int layer : {kPassingZoneLayer, 0}) {
    SCOPED_TRACE(layer);
    const bool zone = layer == kPassingZoneLayer;
    PassingScene scene(layer, 35, 0);
    ASSERT_TRUE(scene.driveTo(30));
    Car& car = scene.car;
    EXPECT_EQ(car.inJunctionBox(), zone);
    EXPECT_EQ(car.followSpeed(), car.cruiseSpeed());  // never released, so no blend from the junction speed

    // What a crossing leaves behind: a conflict, the lamp of a light and a spent light bonus.
    auto& light = scene.engine.createObject("light").addComponent<TrafficLight>();
    testing::CarProbe probe{car};
    probe.conflict().heldByOtherCar = true;
    probe.conflict().toldToGoFirst = true;
    probe.light().metPlacedLight = true;
    probe.light().metLight = light;
    probe.light().queuePlace = 3;
    probe.light().bonusElapsedSeconds = 20;
    ASSERT_TRUE(scene.driveTo(40));
    EXPECT_FALSE(car.inJunctionBox());
    EXPECT_EQ(probe.conflict().heldByOtherCar, !zone);
    EXPECT_EQ(probe.conflict().toldToGoFirst, !zone);
    EXPECT_EQ(car.metPlacedLight(), !zone);
    EXPECT_EQ(probe.light().metLight.get(), zone ? nullptr : &light);
    EXPECT_EQ(probe.light().queuePlace, zone ? 0 : 3);
    EXPECT_EQ(probe.light().bonusElapsedSeconds, zone ? 0 : 20);
  }
}

TEST(PassingZoneSensor, AReleasedCarCountsAsCrossingTheJunctionUntilItLeavesTheZoneWhateverThePassingTime) {
  PassingScene scene(kPassingZoneLayer, 150, 30);
  Car& car = scene.car;
  auto& junction = scene.engine.createObject("J").addComponent<Junction>();
  junction.gatePattern = {"1"};
  junction.releaseIntervalMin = junction.releaseIntervalMax = 0.5f;
  scene.run(1);  // the junction starts with empty queues
  testing::CarProbe{car}.queueAt(junction, 1);
  scene.runSeconds(1);
  ASSERT_EQ(junction.releasedCars().size(), 1u);

  scene.runSeconds(junction.releaseBlendSeconds + 1);
  ASSERT_LT(car.transform().position().z, 145);
  EXPECT_TRUE(car.inJunctionBox());
  EXPECT_EQ(junction.releasedCars().size(), 1u);
  ASSERT_TRUE(scene.driveTo(155));
  EXPECT_FALSE(car.inJunctionBox());
  scene.run(1);
  EXPECT_TRUE(junction.releasedCars().empty());
}

}  // namespace
}  // namespace jamless
