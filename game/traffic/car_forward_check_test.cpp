/*
 * Runs one or two cars frame by frame in a small scene and checks what the forward ray makes them
 * do: stop, drive, crash, break down or leave. The timed cases run exactly up to a limit and then
 * one frame past it, so they depend on strict comparisons and a fixed frame step. Cars that may
 * disappear are watched through Ref, as a plain reference would dangle.
 */
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/render/renderers.h"
#include "game/roads/point.h"
#include "game/traffic/car.h"
#include "game/traffic/traffic_test_scene.h"

namespace jamless {
namespace {

using testing::CarProbe;
using testing::TrafficScene;

using CollisionScene = TrafficScene;

TEST(ForwardCheck, StopsBehindCarsAndPedestriansAndDrivesOnAClearRoad) {
  struct Case {
    const char* what;
    float speed;
  };
  for (const Case& c : {Case{"", 5}, Case{"car", 0}, Case{"Walker", 0}}) {
    SCOPED_TRACE(c.what);
    CollisionScene scene;
    if (std::string(c.what) == "car") scene.addCar({0, 0, 6});  // its body 6 ahead, its back 3.8 ahead
    if (std::string(c.what) == "Walker") scene.obstacle(RayTargetKind::pedestrian, 4.9f);
    Car& car = scene.addCar();
    scene.run(1);
    EXPECT_EQ(car.followSpeed(), c.speed);
  }
}

TEST(ForwardCheck, TwoCarsWhoseRaysMeetPushEachOtherOnAndEndInAnAccident) {
  CollisionScene scene;
  scene.traffic->carsOnMap = 2;
  Car& a = scene.addCar();
  // Turned round, b carries its body at x 4.4 - 2.2 = 2.2, in line with a's.
  Car& b = scene.addCar({4.4f, 0, 5}, 180);  // bodies face each other, 5.8 apart
  engine::GameObject& bObject = b.gameObject();
  engine::GameObject& sign = *CarProbe{b}.bodies().endSign;
  // Two frames are needed because a is checked first, before b has noted it as the car ahead; a
  // sees the meeting only in the second.
  scene.run(2);
  EXPECT_EQ(CarProbe{a}.conflict().carAhead.get(), &b.transform());
  EXPECT_EQ(CarProbe{b}.conflict().carAhead.get(), &a.transform());
  EXPECT_EQ(a.followSpeed(), b.cruiseSpeed());  // neither holds the other
  EXPECT_EQ(b.followSpeed(), a.cruiseSpeed());

  // b's timer started a frame before a's, so b goes first; its wreck then ends a's checks until it is gone.
  engine::Ref<Car> first = b, second = a;
  // 2 + 190 frames make 3 s at 1/64 s each, and the limit must be passed, not just reached.
  scene.run(190);  // b's conflict time is now exactly 3 s
  ASSERT_TRUE(first);
  EXPECT_FALSE(sign.activeSelf());
  scene.run(1);
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
  EXPECT_TRUE(sign.activeSelf());
  const std::string& icon = sign.child(1)->getComponent<engine::SpriteRenderer>()->sprite();
  EXPECT_TRUE(icon == "icon_accident_crash" || icon == "icon_accident_bang") << icon;
  engine::Ref<engine::GameObject> wreck = bObject;
  scene.runSeconds(0.9f);
  EXPECT_TRUE(wreck);
  scene.runSeconds(0.2f);
  EXPECT_FALSE(wreck);
  EXPECT_TRUE(second);
  EXPECT_EQ(scene.traffic->carsOnMap, 2);
}

TEST(ForwardCheck, ACarStandingBeforeABusyLanePointBreaksDownButNeverBeforeABranchPoint) {
  for (bool branch : {false, true}) {
    SCOPED_TRACE(branch);
    CollisionScene scene;
    Point& point = scene.obstacle(RayTargetKind::lanePoint, 3).addComponent<Point>();
    // Nothing frees the point during the test, so the car stands in both cases, and only the
    // branch flag decides whether it breaks down.
    point.isBusy = true;
    point.startsPlayerRoad = branch;
    Car& car = scene.addCar();
    engine::Ref<Car> alive = car;
    scene.runSeconds(5);
    EXPECT_EQ(car.followSpeed(), 0);
    ASSERT_TRUE(alive);
    scene.run(1);  // standing more than 5 s, and more than 3 s before the point
    EXPECT_EQ(!alive, !branch);
    scene.runSeconds(5);
    EXPECT_EQ(!alive, !branch);
  }
}

TEST(ForwardCheck, ACarHeldBeforeAKillVolumeLowersTheTotalEveryFrameThenLeavesWhenFree) {
  CollisionScene scene;
  scene.traffic->carsOnMap = 12;
  scene.obstacle(RayTargetKind::arrival, 3.5f);
  Car& blocker = scene.addCar({0, 0, 5.5f});
  Car& car = scene.addCar();
  engine::Ref<Car> held = car;
  // The blocker is within 8 and outranks the arrival, yet the exit event still goes out in each
  // check: 12 - 10 = 2.
  scene.run(10);
  EXPECT_EQ(scene.traffic->carsOnMap, 2);
  ASSERT_TRUE(held);
  scene.run(5);
  EXPECT_EQ(scene.traffic->carsOnMap, 0);  // never below 0
  scene.engine.destroy(blocker.gameObject());
  scene.run(2);
  EXPECT_FALSE(held);
}

}  // namespace
}  // namespace jamless
