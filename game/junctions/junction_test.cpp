/*
 * Drives a Junction with stub cars to check which queued car goes next and when. JunctionScene
 * sets the gate pattern before the first frame. Some tests call releaseTick directly to see single
 * pattern steps; others advance frames, which brings in the release timer, the crossing limit and
 * the lights. Tests steer the stubs by setting their flags, and release() flips them when the
 * junction lets a car go.
 */
#include "game/junctions/junction.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/core/engine.h"
#include "game/junctions/queued_car.h"

namespace jamless {
namespace {

// A power of two is exact in binary floating point, so frame times add up without error: five
// seconds are precisely 320 frames.
constexpr float kFrame = 1.0f / 64.0f;

// A car as the junction sees it, and nothing more: queued until released, then in the junction box.
struct StubCar : engine::ComponentOf<StubCar, QueuedCar> {
  bool queued = true;
  bool inBox = false;
  bool lit = false;
  float releasedWith = -1;  // the blend seconds of the release, or -1

  bool queuedAtGate() const override { return queued; }
  bool inJunctionBox() const override { return inBox; }
  bool metPlacedLight() const override { return lit; }
  // A released stub stays in the box until a test clears inBox, which stands for driving out.
  // Until then it goes on counting as crossing.
  void release(float blendSeconds) override {
    queued = false;
    inBox = true;
    releasedWith = blendSeconds;
  }
};

struct JunctionScene {
  engine::Engine engine{3};
  Junction& junction = engine.createObject("J1").addComponent<Junction>();

  explicit JunctionScene(std::vector<std::string> pattern) {
    junction.gatePattern = std::move(pattern);
    engine.advance(kFrame);
  }
  StubCar& queue(int gate) {
    auto& queued = engine.createObject("Car").addComponent<StubCar>();
    junction.addWaiting(queued);
    junction.addToGate(queued, gate);
    return queued;
  }
  static StubCar& stub(const engine::Ref<QueuedCar>& car) { return static_cast<StubCar&>(*car); }
  // The gate of the car one release tick lets go, or 0.
  int tick(const std::map<QueuedCar*, int>& gates) {
    const auto before = junction.releasedCars().size();
    junction.releaseTick();
    return junction.releasedCars().size() > before ? gates.at(junction.releasedCars().back().get()) : 0;
  }
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) engine.advance(kFrame);
  }
};

TEST(JunctionRelease, TicksServeTheGatesInPatternOrderSkippingEmptyOnes) {
  JunctionScene scene({"1", "3", "3", "1", "2"});
  std::map<QueuedCar*, int> gates;
  for (int gate : {1, 1, 2, 2, 2}) gates[&scene.queue(gate)] = gate;
  std::vector<int> released;
  for (int i = 0; i < 5; ++i) released.push_back(scene.tick(gates));
  // Gate 1 holds two cars, gate 2 three. The second tick skips both 3s; the fourth wraps round and
  // passes 1, 3, 3 and 1 before it finds gate 2. The fifth still releases with four cars in the
  // box, so the crossing limit does not hold back these direct ticks.
  EXPECT_EQ(released, (std::vector<int>{1, 1, 2, 2, 2}));
  for (const auto& car : scene.junction.releasedCars()) {
    EXPECT_FALSE(car->queuedAtGate());
    EXPECT_EQ(JunctionScene::stub(car).releasedWith, scene.junction.releaseBlendSeconds);
  }
}

TEST(JunctionRelease, ATokenThatNamesNoGateIsAnEmptyGateAndOnlyTheLightReleases) {
  for (const std::vector<std::string>& pattern :
       {std::vector<std::string>{""}, std::vector<std::string>{"7", "x"}, std::vector<std::string>{"3"}}) {
    SCOPED_TRACE(pattern.front());
    JunctionScene scene(pattern);
    StubCar& waiting = scene.queue(1);
    scene.run(5);
    EXPECT_TRUE(scene.junction.releasedCars().empty());
    // The count carries over from tick to tick, or it could not exceed the most one tick may pass.
    EXPECT_EQ(scene.junction.emptyGatesInRow(), Junction::kMaxEmptyGatesPerTick + 4);  // one gate a tick after 20
    waiting.lit = true;
    scene.engine.advance(kFrame);
    EXPECT_TRUE(waiting.inJunctionBox());
    EXPECT_TRUE(scene.junction.waitingCars().empty());
    EXPECT_TRUE(scene.junction.gate(1).empty());
  }
}

TEST(JunctionRelease, FourCarsCrossingJamTheJunctionButTheLightStillReleases) {
  JunctionScene scene({"1"});
  for (int i = 0; i < 6; ++i) scene.queue(1);
  scene.run(10);
  EXPECT_EQ(scene.junction.releasedCars().size(), 4u);
  EXPECT_TRUE(scene.junction.jammed());
  EXPECT_EQ(scene.junction.waitingCars().size(), 2u);

  StubCar& lit = JunctionScene::stub(scene.junction.waitingCars().back());
  lit.lit = true;
  scene.engine.advance(kFrame);
  EXPECT_TRUE(lit.inJunctionBox());
  EXPECT_EQ(scene.junction.waitingCars().size(), 1u);

  // The light's car counts too: with one car out of the passing zone four still cross; with two, a tick goes.
  JunctionScene::stub(scene.junction.releasedCars()[0]).inBox = false;
  scene.run(2);
  EXPECT_EQ(scene.junction.waitingCars().size(), 1u);
  // Index 0 must now be another car: the junction has dropped the one that left the box, and
  // clearing the same flag again would leave four crossing.
  JunctionScene::stub(scene.junction.releasedCars()[0]).inBox = false;
  scene.run(1.1f);
  EXPECT_TRUE(scene.junction.waitingCars().empty());
}

TEST(JunctionRelease, TicksComeEveryReleaseIntervalAndTheTimerRestartsWhenTheQueueEmpties) {
  JunctionScene scene({"1"});
  scene.junction.releaseIntervalMin = 1;
  scene.junction.releaseIntervalMax = 1.3f;
  // Released stubs never leave the box here, so the default limit would stop the run after four
  // cars.
  scene.junction.maxCarsCrossing = 100;
  for (int i = 0; i < 6; ++i) scene.queue(1);
  std::vector<int> releaseFrames;
  // Six releases, each at most 1.3 s and a frame after the last, take under 7.9 s, so the
  // eight-second cap ends only a run that stalls.
  for (int frame = 0; frame < 64 * 8 && !scene.junction.waitingCars().empty(); ++frame) {
    const auto before = scene.junction.releasedCars().size();
    scene.engine.advance(kFrame);
    if (scene.junction.releasedCars().size() > before) releaseFrames.push_back(frame);
  }
  ASSERT_GE(releaseFrames.size(), 5u);
  for (std::size_t i = 1; i < releaseFrames.size(); ++i) {
    const float interval = (releaseFrames[i] - releaseFrames[i - 1]) * kFrame;
    EXPECT_GE(interval, 1.0f);
    // A release can fall only on a frame: 1.3 s is 83.2 frames, so the latest one comes on the
    // 84th.
    EXPECT_LE(interval, 1.3f + kFrame);
  }
  scene.engine.advance(kFrame);
  EXPECT_EQ(scene.junction.secondsSinceRelease(), 0);
}

TEST(JunctionRelease, ADestroyedQueuedCarIsDroppedWhenDrawnWithoutMovingThePattern) {
  JunctionScene scene({"1", "2"});
  StubCar& gone = scene.queue(1);
  scene.engine.destroy(gone.gameObject());
  scene.engine.advance(kFrame);
  scene.junction.releaseTick();
  EXPECT_TRUE(scene.junction.gate(1).empty());
  // The drop uses up the tick: had the pattern moved on, the index would be 1.
  EXPECT_EQ(scene.junction.patternIndex(), 0);
  EXPECT_EQ(scene.junction.waitingCars().size(), 1u);  // still listed, so the junction keeps ticking
}

}  // namespace
}  // namespace jamless
