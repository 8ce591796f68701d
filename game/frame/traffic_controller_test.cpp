#include "game/frame/traffic_controller.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/services/preferences.h"
#include "game/frame/happiness_meter.h"
#include "game/levels/remote_config_manager.h"

namespace jamless {
namespace {

constexpr float kFrame = 0.02f;

class TrafficControllerTest : public ::testing::Test {
 protected:
  void TearDown() override { GlobalVariables::RemoteConfig.reset(); }

  engine::Engine engine;
  TrafficController& controller = engine.createObject("traffic").addComponent<TrafficController>();
};

TEST_F(TrafficControllerTest, CountersNeverGoBelowZero) {
  struct Step {
    bool isTotal, increase;
    int total, red;
  };
  const Step steps[] = {{false, false, 0, 0}, {false, true, 0, 1}, {false, false, 0, 0},
                        {false, false, 0, 0}, {true, true, 1, 0},  {true, true, 2, 0},
                        {true, false, 1, 0},  {true, false, 0, 0}, {true, false, 0, 0}};
  for (const Step& step : steps) {
    controller.SetTrafficInfo(step.isTotal, step.increase);
    EXPECT_EQ(controller.TOTALCARCOUNT, step.total);
    EXPECT_EQ(controller.REDCARCOUNT, step.red);
  }
}

TEST_F(TrafficControllerTest, StatesSetThePlayerStateAndLevelEndsRestoreTheTimeScale) {
  using PlayerState = TrafficController::PlayerState;
  struct Case {
    GameState state;
    PlayerState player;
    float timeScale;
  };
  const Case cases[] = {{GameState::MainMenu, PlayerState::main, 2},
                        {GameState::Pause, PlayerState::main, 2},
                        {GameState::Gameplay, PlayerState::play, 2},
                        {GameState::LevelComplete, PlayerState::complete, 1},
                        {GameState::LevelFail, PlayerState::fail, 1}};
  for (const Case& c : cases) {
    controller.playerState = PlayerState::main;
    engine.time().setTimeScale(2);
    controller.OnEventRaisedCallback(Boxed(c.state));
    EXPECT_EQ(controller.playerState, c.player) << static_cast<int>(c.state);
    EXPECT_EQ(engine.time().timeScale(), c.timeScale) << static_cast<int>(c.state);
  }
}

TEST_F(TrafficControllerTest, PausedGameCreepsAndResumesAtFullSpeed) {
  controller.PauseGame();
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.001f);
  engine.advance(0.1f);
  EXPECT_NEAR(engine.time().deltaTime(), 0.0001f, 1e-7f);
  controller.ResumeGame();
  EXPECT_EQ(engine.time().timeScale(), 1);
}

TEST_F(TrafficControllerTest, RatingFlagIsRecordedOnlyWhenEnabledOnTheFirstListEntry) {
  struct Case {
    bool configured;
    int isRatingShow;
    int currentLevel;
    bool written;
  };
  const Case cases[] = {{true, 1, 0, true}, {true, 1, 1, false}, {true, 0, 0, false}, {false, 1, 0, false}};
  for (const Case& c : cases) {
    engine.preferences().removeAll();
    GlobalVariables::RemoteConfig.reset(c.configured ? new RemoteConfigManager() : nullptr);
    if (c.configured) GlobalVariables::RemoteConfig->IsRatingShow = c.isRatingShow;
    controller._currentLevel = c.currentLevel;
    controller.OnEventRaisedCallback(Boxed(GameState::LevelComplete));
    controller.OnEventRaisedCallback(Boxed(GameState::LevelComplete));
    EXPECT_EQ(engine.preferences().has("IsRatingShowed"), c.written);
    EXPECT_EQ(engine.preferences().getInt("IsRatingShowed", 0), c.written ? 1 : 0);
  }
}

// Keeps the counts it is handed.
class CountingMeter : public engine::ComponentOf<CountingMeter, HappinessMeter> {
 public:
  void onCreate() override { Instance = this; }
  void UpdateHappiness(int totalVehicles, int angryVehicles) override {
    ++calls;
    counts = {totalVehicles, angryVehicles};
  }
  int calls = 0;
  std::pair<int, int> counts;
};

TEST_F(TrafficControllerTest, HandsTheCountsToTheMeterEveryFrameWhileThereIsOne) {
  engine.advance(kFrame);  // no meter yet: nothing to do
  CountingMeter& meter = engine.createObject("meter").addComponent<CountingMeter>();
  controller.SetTrafficInfo(true, true);
  controller.SetTrafficInfo(true, true);
  controller.SetTrafficInfo(false, true);
  engine.advance(kFrame);
  engine.advance(kFrame);
  EXPECT_EQ(meter.calls, 2);
  EXPECT_EQ(meter.counts, std::make_pair(2, 1));

  engine.destroy(meter.gameObject());
  engine.advance(kFrame);
  engine.advance(kFrame);
  EXPECT_FALSE(HappinessMeter::Instance);
}

}  // namespace
}  // namespace jamless
