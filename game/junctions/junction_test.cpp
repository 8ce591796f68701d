#include "game/junctions/junction.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/traffic/car_controller.h"
#include "game/traffic/car_template.h"
#include "game/traffic/spawn_point_controller.h"

namespace jamless {
namespace {

constexpr float kFrame = 1.0f / 64.0f;

// Without a traffic controller the cars are inert: only the junction changes their flags.
struct JunctionScene {
  engine::Engine engine{3};
  std::unique_ptr<engine::Template> car = BuildCarTemplate();
  Junction& junction = engine.createObject("J1").addComponent<Junction>();

  explicit JunctionScene(const std::string& pattern) {
    junction.Pattern = SpawnPointController::SplitPattern(pattern);  // the same "/" format
    engine.advance(kFrame);
  }
  CarControllerNew& queue(int gate) {
    auto& queued = *engine.instantiate(car->root()).getComponent<CarControllerNew>();
    queued.WaitingInJunction = true;
    junction.AddCarController(queued);
    junction.AddToQueue(queued, gate);
    return queued;
  }
  // The gate of the car one release tick lets go, or 0.
  int tick(const std::map<CarControllerNew*, int>& gates) {
    const auto before = junction.ReleasedCars.size();
    junction.ReleaseTheCars();
    return junction.ReleasedCars.size() > before ? gates.at(junction.ReleasedCars.back().get()) : 0;
  }
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) engine.advance(kFrame);
  }
};

TEST(JunctionRelease, TicksServeTheGatesInPatternOrderSkippingEmptyOnes) {
  JunctionScene scene("1/3/3/1/2");
  std::map<CarControllerNew*, int> gates;
  for (int gate : {1, 1, 2, 2, 2}) gates[&scene.queue(gate)] = gate;
  std::vector<int> released;
  for (int i = 0; i < 5; ++i) released.push_back(scene.tick(gates));
  EXPECT_EQ(released, (std::vector<int>{1, 1, 2, 2, 2}));
  for (const auto& car : scene.junction.ReleasedCars) {
    EXPECT_FALSE(car->WaitingInJunction);
    EXPECT_TRUE(car->PassingInJunction);
    EXPECT_EQ(car->followSpeed(), car->carSpeed);
  }
}

TEST(JunctionRelease, ATokenThatNamesNoGateIsAnEmptyGateAndOnlyTheLightReleases) {
  for (const char* pattern : {"", "7/x", "3"}) {
    SCOPED_TRACE(pattern);
    JunctionScene scene(pattern);
    CarControllerNew& waiting = scene.queue(1);
    scene.run(5);
    EXPECT_TRUE(scene.junction.ReleasedCars.empty());
    EXPECT_EQ(scene.junction._endlessLoopCount, scene.junction._endlessLoopLimit + 4);  // one gate a tick after 20
    waiting.IsLight2 = true;
    scene.engine.advance(kFrame);
    EXPECT_TRUE(waiting.PassingInJunction);
    EXPECT_TRUE(scene.junction.CarControllers.empty());
    EXPECT_TRUE(scene.junction.Gate1.empty());
  }
}

TEST(JunctionRelease, FourCarsCrossingJamTheJunctionButTheLightStillReleases) {
  JunctionScene scene("1");
  std::vector<CarControllerNew*> cars;
  for (int i = 0; i < 6; ++i) cars.push_back(&scene.queue(1));
  scene.run(10);
  EXPECT_EQ(scene.junction.ReleasedCars.size(), 4u);
  EXPECT_TRUE(scene.junction._isJunctionJam);
  EXPECT_EQ(scene.junction.CarControllers.size(), 2u);

  CarControllerNew* lit = scene.junction.CarControllers.back();
  lit->IsLight2 = true;
  scene.engine.advance(kFrame);
  EXPECT_TRUE(lit->PassingInJunction);
  EXPECT_EQ(scene.junction.CarControllers.size(), 1u);

  // The light's car counts too: with one car out of the passing zone four still cross; with two, a tick goes.
  scene.junction.ReleasedCars[0]->PassingInJunction = false;
  scene.run(2);
  EXPECT_EQ(scene.junction.CarControllers.size(), 1u);
  scene.junction.ReleasedCars[0]->PassingInJunction = false;
  scene.run(1.1f);
  EXPECT_TRUE(scene.junction.CarControllers.empty());
}

TEST(JunctionRelease, TicksComeEveryReleaseIntervalAndTheTimerRestartsWhenTheQueueEmpties) {
  JunctionScene scene("1");
  scene.junction.CarReleaseTimeMin = 1;
  scene.junction.CarReleaseTimeMax = 1.3f;
  scene.junction.MaxCarCountInJunction = 100;
  for (int i = 0; i < 6; ++i) scene.queue(1);
  std::vector<int> releaseFrames;
  for (int frame = 0; frame < 64 * 8 && !scene.junction.CarControllers.empty(); ++frame) {
    const auto before = scene.junction.ReleasedCars.size();
    scene.engine.advance(kFrame);
    if (scene.junction.ReleasedCars.size() > before) releaseFrames.push_back(frame);
  }
  ASSERT_GE(releaseFrames.size(), 5u);
  for (std::size_t i = 1; i < releaseFrames.size(); ++i) {
    const float interval = (releaseFrames[i] - releaseFrames[i - 1]) * kFrame;
    EXPECT_GE(interval, 1.0f);
    EXPECT_LE(interval, 1.3f + kFrame);
  }
  scene.engine.advance(kFrame);
  EXPECT_EQ(scene.junction._elapsedTime, 0);
}

TEST(JunctionRelease, ADestroyedQueuedCarIsDroppedWhenDrawnWithoutMovingThePattern) {
  JunctionScene scene("1/2");
  CarControllerNew& gone = scene.queue(1);
  scene.engine.destroy(gone.gameObject());
  scene.engine.advance(kFrame);
  scene.junction.ReleaseTheCars();
  EXPECT_TRUE(scene.junction.Gate1.empty());
  EXPECT_EQ(scene.junction.PatternIndex, 0);
  EXPECT_EQ(scene.junction.CarControllers.size(), 1u);  // still listed, so the junction keeps ticking
}

}  // namespace
}  // namespace jamless
