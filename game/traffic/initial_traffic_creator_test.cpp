/*
 * Checks the traffic warm-up: the fast-forward that runs down by itself or ends through
 * remoteStop, and the spawner that hands over to the game scene. WarmUp runs one frame before
 * startExecution and one after it. The frames counted by scaleAfter therefore begin with the
 * fast-forward already on.
 */
#include "game/traffic/initial_traffic_creator.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/traffic/initial_prefab_spawn.h"

namespace jamless {
namespace {

// A power of two is exact in binary, so 32 frames add up to 0.5 s without rounding.
constexpr float kFrame = 1.0f / 64.0f;

struct WarmUp {
  engine::Engine engine;
  InitialTrafficCreator& creator = engine.createObject("InitialTraffic").addComponent<InitialTrafficCreator>();

  WarmUp() {
    creator.fastTimeScale = 8;
    engine.advance(kFrame);  // nothing happens before startExecution
    creator.startExecution(1);
    engine.advance(kFrame);  // the fast-forward begins
  }
  float scaleAfter(int frames) {
    for (int i = 0; i < frames; ++i) engine.advance(kFrame);
    return engine.time().timeScale();
  }
};

TEST(InitialTraffic, RunsTheFirstHalfFastThenHalvesAndFallsToOneInRealTime) {
  WarmUp warmUp;
  EXPECT_FLOAT_EQ(warmUp.scaleAfter(32), 8);  // 0.5 s of real time
  // The second half opens at 8 / 2 = 4 and loses 3 over 32 frames, so 16 frames in it stands at 4
  // - 3 * 0.5 = 2.5.
  EXPECT_FLOAT_EQ(warmUp.scaleAfter(1), 4 - 3 * (1 / 32.0f));
  EXPECT_FLOAT_EQ(warmUp.scaleAfter(15), 2.5f);  // 0.75 s
  EXPECT_FLOAT_EQ(warmUp.scaleAfter(16), 1);
  EXPECT_TRUE(warmUp.creator.completed());
  warmUp.engine.time().setTimeScale(2);
  EXPECT_FLOAT_EQ(warmUp.scaleAfter(1), 2);  // a completed fast-forward leaves the scale alone
}

TEST(InitialTraffic, RemoteStopEndsTheFastForwardAtOnce) {
  WarmUp warmUp;
  EXPECT_FLOAT_EQ(warmUp.scaleAfter(5), 8);
  warmUp.creator.remoteStop = true;
  EXPECT_FLOAT_EQ(warmUp.scaleAfter(1), 1);
  EXPECT_TRUE(warmUp.creator.completed());
}

TEST(InitialPrefabSpawn, CopiesEveryTemplateThenLoadsTheGameScene) {
  engine::Engine engine;
  bool loaded = false;
  engine.registerScene("_SplashScene", [](engine::Engine&) {});
  engine.registerScene("GameScene", [&](engine::Engine&) { loaded = true; });
  engine::Template road("Road"), car("Car");
  engine.loadScene("_SplashScene");
  auto& spawn = engine.createObject("Warm-up").addComponent<InitialPrefabSpawn>();
  // The null entry checks that a gap in the list does not keep the scene from loading.
  spawn.templates = {road.root(), nullptr, car.root()};
  engine.advance(kFrame);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(engine.sceneName(), "GameScene");
}

}  // namespace
}  // namespace jamless
