/*
 * Runs one car through whole frames towards a traffic light or a crosswalk and judges it by its
 * follow speed: 0 while held, cruise speed while driving. Each scene joins the traffic scene with
 * a fixture that works in the same engine. Once the light is green or the bridge is built, the car
 * has to be back at cruise speed.
 */
#include <gtest/gtest.h>

#include "game/junctions/junction_fixtures.h"
#include "game/traffic/traffic_test_scene.h"

namespace jamless {
namespace {

using Group = TrafficLight::Group;
using State = TrafficLight::State;

// TrafficScene has to stay the first base: bases are built in the order listed, and LightHeads is
// handed its engine.
struct CarAtLightScene : testing::TrafficScene, testing::LightHeads {
  CarAtLightScene() : LightHeads(engine) {}
};

struct CarAtCrossWalkScene : testing::TrafficScene, testing::CrossWalkSite {
  explicit CarAtCrossWalkScene(int pedestrians) : CrossWalkSite(engine, pedestrians) {}
};

TEST(CarAtLight, APlacedRedLightStopsACarUntilGreenAndAnUnplacedOneNever) {
  for (bool placed : {false, true}) {
    SCOPED_TRACE(placed);
    CarAtLightScene scene;
    TrafficLight& light = scene.head(Group::A);
    scene.head(Group::B);
    Car& car = scene.addCar();
    scene.run(1);
    if (placed) light.place();
    scene.run(1);
    EXPECT_EQ(car.followSpeed(), placed ? 0 : car.cruiseSpeed());
    EXPECT_EQ(car.metPlacedLight(), placed);
    while (light.state != State::green) scene.run(1);
    scene.run(2);
    EXPECT_EQ(car.followSpeed(), car.cruiseSpeed());
  }
}

TEST(CarAtCrossWalk, TheBridgeTakesThePedestriansOffTheRoadAndTheWaitingCarDrivesOn) {
  CarAtCrossWalkScene scene(4);
  Car& car = scene.addCar();
  bool held = false;
  for (int frame = 0; frame < 64 * 8 && !held; ++frame) {
    scene.run(1);
    // Both must hold in the same frame, so a stop with no walker in the lane does not count.
    held = scene.walkerInLane() && car.followSpeed() == 0;
  }
  ASSERT_TRUE(held) << "nobody crossed the car's lane";

  scene.crossWalk.buildBridge();
  EXPECT_TRUE(scene.crossWalk.bridgeBuilt);
  EXPECT_TRUE(scene.crossWalk.bridgeModel->activeSelf());
  EXPECT_FALSE(scene.crossWalk.marking->activeSelf());
  for (int frame = 0; frame < 64 * 16; ++frame) {
    scene.run(1);
    ASSERT_FALSE(scene.walkerInLane()) << "at frame " << frame;
    ASSERT_EQ(car.followSpeed(), car.cruiseSpeed()) << "at frame " << frame;
  }
  for (int i = 0; i < 4; ++i) EXPECT_EQ(scene.walker(i).path, scene.crossWalk.pathOverBridge);
}

}  // namespace
}  // namespace jamless
