#include "game/junctions/junction.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/traffic/car.h"
#include "game/traffic/car_template.h"
#include "game/traffic/spawn_point_controller.h"

namespace jamless {
namespace {

constexpr float kFrame = 1.0f / 64.0f;

// Without a traffic controller the cars are inert: only the junction changes their flags.
struct JunctionScene {
  engine::Engine engine{3};
  std::unique_ptr<engine::Template> car = buildCarTemplate();
  Junction& junction = engine.createObject("J1").addComponent<Junction>();

  explicit JunctionScene(const std::string& pattern) {
    junction.gatePattern = SpawnPointController::splitPattern(pattern);  // the same "/" format
    engine.advance(kFrame);
  }
  Car& queue(int gate) {
    auto& queued = *engine.instantiate(car->root()).getComponent<Car>();
    queued.queuedAtGate = true;
    junction.addWaiting(queued);
    junction.addToGate(queued, gate);
    return queued;
  }
  // The gate of the car one release tick lets go, or 0.
  int tick(const std::map<Car*, int>& gates) {
    const auto before = junction.releasedCars().size();
    junction.releaseTick();
    return junction.releasedCars().size() > before ? gates.at(junction.releasedCars().back().get()) : 0;
  }
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) engine.advance(kFrame);
  }
};

TEST(JunctionRelease, TicksServeTheGatesInPatternOrderSkippingEmptyOnes) {
  JunctionScene scene("1/3/3/1/2");
  std::map<Car*, int> gates;
  for (int gate : {1, 1, 2, 2, 2}) gates[&scene.queue(gate)] = gate;
  std::vector<int> released;
  for (int i = 0; i < 5; ++i) released.push_back(scene.tick(gates));
  EXPECT_EQ(released, (std::vector<int>{1, 1, 2, 2, 2}));
  for (const auto& car : scene.junction.releasedCars()) {
    EXPECT_FALSE(car->queuedAtGate);
    EXPECT_TRUE(car->inJunctionBox);
    EXPECT_EQ(car->followSpeed(), car->cruiseSpeed);
  }
}

TEST(JunctionRelease, ATokenThatNamesNoGateIsAnEmptyGateAndOnlyTheLightReleases) {
  for (const char* pattern : {"", "7/x", "3"}) {
    SCOPED_TRACE(pattern);
    JunctionScene scene(pattern);
    Car& waiting = scene.queue(1);
    scene.run(5);
    EXPECT_TRUE(scene.junction.releasedCars().empty());
    EXPECT_EQ(scene.junction.emptyGatesInRow(), Junction::kMaxEmptyGatesPerTick + 4);  // one gate a tick after 20
    waiting.metPlacedLight = true;
    scene.engine.advance(kFrame);
    EXPECT_TRUE(waiting.inJunctionBox);
    EXPECT_TRUE(scene.junction.waitingCars().empty());
    EXPECT_TRUE(scene.junction.gate(1).empty());
  }
}

TEST(JunctionRelease, FourCarsCrossingJamTheJunctionButTheLightStillReleases) {
  JunctionScene scene("1");
  std::vector<Car*> cars;
  for (int i = 0; i < 6; ++i) cars.push_back(&scene.queue(1));
  scene.run(10);
  EXPECT_EQ(scene.junction.releasedCars().size(), 4u);
  EXPECT_TRUE(scene.junction.jammed());
  EXPECT_EQ(scene.junction.waitingCars().size(), 2u);

  Car* lit = scene.junction.waitingCars().back();
  lit->metPlacedLight = true;
  scene.engine.advance(kFrame);
  EXPECT_TRUE(lit->inJunctionBox);
  EXPECT_EQ(scene.junction.waitingCars().size(), 1u);

  // The light's car counts too: with one car out of the passing zone four still cross; with two, a tick goes.
  scene.junction.releasedCars()[0]->inJunctionBox = false;
  scene.run(2);
  EXPECT_EQ(scene.junction.waitingCars().size(), 1u);
  scene.junction.releasedCars()[0]->inJunctionBox = false;
  scene.run(1.1f);
  EXPECT_TRUE(scene.junction.waitingCars().empty());
}

TEST(JunctionRelease, TicksComeEveryReleaseIntervalAndTheTimerRestartsWhenTheQueueEmpties) {
  JunctionScene scene("1");
  scene.junction.releaseIntervalMin = 1;
  scene.junction.releaseIntervalMax = 1.3f;
  scene.junction.maxCarsCrossing = 100;
  for (int i = 0; i < 6; ++i) scene.queue(1);
  std::vector<int> releaseFrames;
  for (int frame = 0; frame < 64 * 8 && !scene.junction.waitingCars().empty(); ++frame) {
    const auto before = scene.junction.releasedCars().size();
    scene.engine.advance(kFrame);
    if (scene.junction.releasedCars().size() > before) releaseFrames.push_back(frame);
  }
  ASSERT_GE(releaseFrames.size(), 5u);
  for (std::size_t i = 1; i < releaseFrames.size(); ++i) {
    const float interval = (releaseFrames[i] - releaseFrames[i - 1]) * kFrame;
    EXPECT_GE(interval, 1.0f);
    EXPECT_LE(interval, 1.3f + kFrame);
  }
  scene.engine.advance(kFrame);
  EXPECT_EQ(scene.junction.secondsSinceRelease(), 0);
}

TEST(JunctionRelease, ADestroyedQueuedCarIsDroppedWhenDrawnWithoutMovingThePattern) {
  JunctionScene scene("1/2");
  Car& gone = scene.queue(1);
  scene.engine.destroy(gone.gameObject());
  scene.engine.advance(kFrame);
  scene.junction.releaseTick();
  EXPECT_TRUE(scene.junction.gate(1).empty());
  EXPECT_EQ(scene.junction.patternIndex(), 0);
  EXPECT_EQ(scene.junction.waitingCars().size(), 1u);  // still listed, so the junction keeps ticking
}

}  // namespace
}  // namespace jamless
