/*
 * Runs cars in a simulated scene frame by frame and checks their mood, the longer patience given
 * at a red light, and their speed at a junction and after the level has ended. A second is 64
 * frames, so frame times add up exactly in floating point and a limit can be tested on the very
 * frame that crosses it. Lights, junctions and splines are built by hand, and CarProbe reads the
 * car's inner state.
 */
#include "game/traffic/car.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/physics/physics.h"
#include "engine/spline/spline_follower.h"
#include "game/junctions/junction.h"
#include "game/junctions/traffic_light.h"
#include "game/session/game_session.h"
#include "game/traffic/traffic_test_scene.h"

namespace jamless {
namespace {

using testing::CarProbe;
using testing::TrafficScene;

struct DrivingScene : TrafficScene {
  // A placed light of group A at a junction whose group B stays green for 10 s, its stop collider `ahead` units in
  // front of the body of a car standing at the origin.
  TrafficLight& placedRedLight(float ahead) {
    engine::GameObject& cycle = engine.createObject("LightController");
    cycle.addComponent<LightController>().greenSecondsB = 10;
    engine::GameObject& head = cycle.createChild("TrafficLight");
    auto& light = head.addComponent<TrafficLight>();
    light.isPlaced = true;
    light.group = TrafficLight::Group::A;
    obstacle(RayTargetKind::trafficLight, ahead, &head);  // the stop collider
    return light;
  }
};

// The limit has to be exceeded: after 192 frames the car has stood for 3.0 s and is still calm,
// and frame 193 turns it red. Standing on for two more seconds must not raise angryCars again.
TEST(WaitingState, TurnsRedAtTheFirstFrameBeyondTheStandingLimitAndCountsOnce) {
  DrivingScene scene;
  Car& car = scene.addCar();
  scene.runSeconds(3);
  EXPECT_EQ(CarProbe{car}.motion().standingSeconds, 3.0f);
  EXPECT_EQ(car.mood(), Car::Mood::calm);
  EXPECT_EQ(scene.traffic->angryCars, 0);
  scene.run(1);
  EXPECT_EQ(car.mood(), Car::Mood::angry);
  EXPECT_EQ(CarProbe{car}.mood().rightMesh->material(), CarProbe{car}.mood().angryPaint);
  scene.runSeconds(2);
  EXPECT_EQ(scene.traffic->angryCars, 1);
}

// The standing frame after the first 58 moving ones breaks the run, so counting starts over: 64
// more frames make exactly 1 s and change nothing, and the 65th turns the car calm.
TEST(WaitingState, ARedCarTurnsBackOnlyAfterMoreThanASecondOfUnbrokenMovement) {
  DrivingScene scene;
  Car& car = scene.addCar();
  scene.runSeconds(3.1f);
  ASSERT_EQ(scene.traffic->angryCars, 1);
  scene.drive(car, 58);  // 0.9 s
  scene.run(1);
  scene.drive(car, 64);  // 1 s exactly: not yet more than the reset time
  EXPECT_EQ(car.mood(), Car::Mood::angry);
  EXPECT_EQ(scene.traffic->angryCars, 1);
  scene.drive(car, 1);
  EXPECT_EQ(car.mood(), Car::Mood::calm);
  EXPECT_EQ(CarProbe{car}.mood().rightMesh->material(), CarProbe{car}.mood().calmPaint);
  EXPECT_EQ(scene.traffic->angryCars, 0);
}

TEST(WaitingState, MovementClearsTheStandingTimeOnlyWhenTheResetTimeIsNotBelowTheMoveTime) {
  struct Case {
    float resetTime;
    bool redAgain;
  };
  // The car stands for 186 frames before the drive and 7 after it. With a reset time of 0.3 the
  // two parts add up to 193 frames, just past 3 s; with 1 only the last 7 count.
  for (const Case& c : {Case{1, false}, Case{0.3f, true}}) {
    SCOPED_TRACE(c.resetTime);
    DrivingScene scene;
    GameSession::Of(scene.engine).configuration->RemoteStopResetMaxTime = c.resetTime;
    Car& car = scene.addCar();
    scene.run(186);  // 2.9 s, to a whole frame
    scene.drive(car, 320);
    scene.run(6);  // with the time before the drive, 3 s of standing
    EXPECT_EQ(car.mood(), Car::Mood::calm);
    scene.run(1);
    EXPECT_EQ(car.mood() == Car::Mood::angry, c.redAgain);
    EXPECT_EQ(scene.traffic->angryCars, c.redAgain ? 1 : 0);
  }
}

TEST(LightBonus, ACarAtARedLightStaysNormalForTheOtherGroupsGreenPlusThreeSeconds) {
  DrivingScene scene;
  scene.placedRedLight(3);
  Car& car = scene.addCar();
  scene.run(1);
  EXPECT_TRUE(CarProbe{car}.light().bonus);
  // Group B's green of 10 s plus 3 s makes 13.
  EXPECT_EQ(CarProbe{car}.light().bonusSeconds, 13);
  EXPECT_EQ(car.followSpeed(), 0);
  scene.runSeconds(13);
  EXPECT_EQ(car.mood(), Car::Mood::calm);
  scene.run(1);
  EXPECT_EQ(car.mood(), Car::Mood::angry);
}

TEST(LightBonus, PassesBackAlongAQueueToTheSeventhCarBehindTheFirst) {
  DrivingScene scene;
  TrafficLight& light = scene.placedRedLight(3);
  std::vector<Car*> queue;
  // Cars stand 6 units apart, the first at the origin. Places 0 to 7 get the bonus; place 8, the
  // ninth car, stops as well but gets none.
  for (int i = 0; i < 9; ++i) queue.push_back(&scene.addCar({0, 0, -6.0f * i}));
  scene.run(2);
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    CarProbe probe{*queue[i]};
    EXPECT_EQ(probe.light().queuePlace, i);
    EXPECT_EQ(queue[i]->followSpeed(), 0);
    EXPECT_EQ(probe.light().bonus, i < 8);
    EXPECT_EQ(probe.light().metLight.get(), i < 8 ? &light : nullptr);
  }
}

TEST(LightBonus, ALightFartherThanFourUnitsDoesNotStopTheCarButStillGivesTheBonus) {
  // The distances lie on either side of the 4 unit limit: both give the bonus, but only 3.9 brings
  // the speed to 0.
  for (float ahead : {3.9f, 4.1f}) {
    SCOPED_TRACE(ahead);
    DrivingScene scene;
    scene.placedRedLight(ahead);
    Car& car = scene.addCar();
    scene.run(1);
    EXPECT_TRUE(CarProbe{car}.light().bonus);
    EXPECT_EQ(car.followSpeed(), ahead < 4 ? 0 : car.cruiseSpeed());
  }
}

TEST(Driving, AReleasedCarEasesFromTheJunctionSpeedToItsOwnOnlyOnTheFirstHalfOfItsWay) {
  DrivingScene scene;
  auto& way = scene.engine.createObject("way").addComponent<engine::Spline>();
  way.setPoints({{{0, 0, 0}}, {{0, 0, 200}}});
  Car& car = scene.addCar();
  putOnSpline(*car.follower(), &way, true);
  auto& junction = scene.engine.createObject("J").addComponent<Junction>();
  junction.gatePattern = {"1"};
  // Equal minimum and maximum fix the release interval at 2 s, so the car must still be waiting
  // after 1.9 s.
  junction.releaseIntervalMin = junction.releaseIntervalMax = 2;
  scene.run(1);  // the junction starts with empty queues
  CarProbe{car}.queueAt(junction, 1);
  scene.runSeconds(1.9f);
  EXPECT_EQ(car.followSpeed(), 0);
  // The cap of 64 frames ends the loop even if the car is not released, and the assertion below
  // then reports it.
  for (int frame = 0; frame < 64 && !car.inJunctionBox(); ++frame) scene.run(1);
  ASSERT_TRUE(car.inJunctionBox());

  scene.runSeconds(3);  // half the junction's passing time
  EXPECT_NEAR(car.followSpeed(), (car.junctionSpeed() + car.cruiseSpeed()) / 2, 1e-3f);
  scene.runSeconds(2.9f);
  EXPECT_NEAR(car.followSpeed(), car.cruiseSpeed(), 0.1f);
  scene.runSeconds(0.2f);  // the passing time is over: the blend starts again
  EXPECT_GT(car.followSpeed(), car.junctionSpeed() - 0.1f);
  ASSERT_LT(car.follower()->percent(), 0.5);

  // Past the middle of its way the car counts as driving again and goes at its own speed, though
  // it is still inside the junction box.
  car.follower()->setPercent(0.6);
  scene.run(2);
  EXPECT_EQ(car.phase(), Car::Phase::driving);
  EXPECT_TRUE(car.inJunctionBox());
  EXPECT_EQ(car.followSpeed(), car.cruiseSpeed());
}

TEST(Driving, NoCarMovesOnceTheLevelHasEnded) {
  for (auto ended : {TrafficController::PlayerState::fail, TrafficController::PlayerState::complete}) {
    DrivingScene scene;
    engine::GameObject& road = scene.engine.createObject("road");
    auto& spline = road.addComponent<engine::Spline>();
    spline.setPoints({{{2.2f, 0, 0}}, {{2.2f, 0, 100}}});
    Car& car = scene.addCar();
    putOnSpline(*car.follower(), &spline, true);
    scene.run(10);
    const glm::vec3 before = car.transform().position();
    // Shows that the car was moving before the level ended; without this the equal positions below
    // would prove nothing.
    EXPECT_GT(before.z, 0);
    scene.traffic->setPlayerState(ended);
    scene.run(10);
    EXPECT_EQ(car.transform().position(), before);
  }
}

}  // namespace
}  // namespace jamless
