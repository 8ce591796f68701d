#include "game/traffic/car_passing.h"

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
  CarControllerNew& car = addCar();

  PassingScene(int zoneLayer, float zoneEnd, float z) {
    road.setPoints({{{0, 0, 0}}, {{0, 0, 200}}});
    engine::GameObject& zone = engine.createObject("PassingZone");
    zone.setLayer(zoneLayer);
    zone.transform().setPosition({0, 0, (25 + zoneEnd) / 2});
    auto& box = zone.addComponent<engine::BoxCollider>();
    box.setSize({10, 6, zoneEnd - 25});
    box.setCenter({0, 3, 0});
    box.setTrigger(true);
    PutOnSpline(*car.follower, &road, true);
    car.follower->setPercent(road.project({0, 0, z}));
    car.carSpeed = 10;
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

TEST(CarPassing, ACarCountsAsPassingInsideAPassingZoneAndLeavingItClearsItsCrossingState) {
  for (int layer : {kPassingZoneLayer, 0}) {
    SCOPED_TRACE(layer);
    const bool zone = layer == kPassingZoneLayer;
    PassingScene scene(layer, 35, 0);
    ASSERT_TRUE(scene.driveTo(30));
    CarControllerNew& car = scene.car;
    EXPECT_EQ(car.PassingInJunction, zone);
    EXPECT_EQ(car.followSpeed(), car.carSpeed);  // never released, so no blend from the junction speed

    // What a crossing leaves behind: a conflict, the lamp of a light and a spent light bonus.
    auto& light = scene.engine.createObject("light").addComponent<TrafficLight>();
    car.StoppedByAnotherCar = true;
    car._isWaitingFromAnotherCarSetOutside = true;
    car.IsLight2 = true;
    car.TouchedTrafficLight = light;
    car.MyTrafficLightIndex = 3;
    car._lightBonusElapsedTime = 20;
    ASSERT_TRUE(scene.driveTo(40));
    EXPECT_FALSE(car.PassingInJunction);
    EXPECT_EQ(car.StoppedByAnotherCar, !zone);
    EXPECT_EQ(car._isWaitingFromAnotherCarSetOutside, !zone);
    EXPECT_EQ(car.IsLight2, !zone);
    EXPECT_EQ(car.TouchedTrafficLight.get(), zone ? nullptr : &light);
    EXPECT_EQ(car.MyTrafficLightIndex, zone ? 0 : 3);
    EXPECT_EQ(car._lightBonusElapsedTime, zone ? 0 : 20);
  }
}

TEST(CarPassing, AReleasedCarCountsAsCrossingTheJunctionUntilItLeavesTheZoneWhateverThePassingTime) {
  PassingScene scene(kPassingZoneLayer, 150, 30);
  CarControllerNew& car = scene.car;
  auto& junction = scene.engine.createObject("J").addComponent<Junction>();
  junction.Pattern = {"1"};
  junction.CarReleaseTimeMin = junction.CarReleaseTimeMax = 0.5f;
  scene.run(1);  // the junction starts with empty queues
  car.WaitingInJunction = true;
  junction.AddCarController(car);
  junction.AddToQueue(car, 1);
  scene.runSeconds(1);
  ASSERT_EQ(junction.ReleasedCars.size(), 1u);

  scene.runSeconds(junction.PassingInJuntionTime + 1);
  ASSERT_LT(car.transform().position().z, 145);
  EXPECT_TRUE(car.PassingInJunction);
  EXPECT_EQ(junction.ReleasedCars.size(), 1u);
  ASSERT_TRUE(scene.driveTo(155));
  EXPECT_FALSE(car.PassingInJunction);
  scene.run(1);
  EXPECT_TRUE(junction.ReleasedCars.empty());
}

}  // namespace
}  // namespace jamless
