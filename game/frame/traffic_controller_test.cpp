/*
 * Tests the traffic controller inside a running engine. Session events are published and game
 * states are handed straight to OnGameState, without a channel; the tests then read back the
 * counts, the player state, the time scale and the stored rating flag. Frames are advanced by hand
 * where a test needs onFrame, a frame time or the aftermath of a destroyed object.
 */
#include "game/frame/traffic_controller.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/services/preferences.h"
#include "game/frame/happiness_meter.h"
#include "game/config/remote_config_manager.h"
#include "game/session/game_session.h"

namespace jamless {
namespace {

constexpr float kFrame = 0.02f;

class TrafficControllerTest : public ::testing::Test {
 protected:
  // Members are initialised in this order: the session and the controller are both obtained from
  // the engine, so it must come first.
  engine::Engine engine;
  GameSession& session = GameSession::Of(engine);
  TrafficController& controller = engine.createObject("traffic").addComponent<TrafficController>();
};

TEST_F(TrafficControllerTest, CountsTheCarsAndTheAngryOnesFromTheEventsNeverBelowZero) {
  struct Step {
    Happening what;
    int total, red;
  };
  // The counts carry over from step to step, so the order matters. Calming down at 0 stays at 0,
  // as does the second exit of car 2. Crashing, breaking down, arriving and winning leave both
  // counts alone; only reaching the exit takes a car off the map.
  const Step steps[] = {{CarCalmedDown{1}, 0, 0}, {CarTurnedAngry{1}, 0, 1}, {CarCalmedDown{1}, 0, 0},
                        {CarCalmedDown{1}, 0, 0}, {CarSpawned{1}, 1, 0},     {CarSpawned{2}, 2, 0},
                        {CarCrashed{2}, 2, 0},    {CarBrokeDown{2}, 2, 0},   {CarReachedExit{1}, 1, 0},
                        {CarArrived{1}, 1, 0},    {CarReachedExit{2}, 0, 0}, {CarReachedExit{2}, 0, 0},
                        {LevelWon{1}, 0, 0}};
  for (const Step& step : steps) {
    session.publish(step.what);
    EXPECT_EQ(controller.carsOnMap, step.total) << step.what.index();
    EXPECT_EQ(controller.angryCars, step.red) << step.what.index();
  }
  engine.destroy(controller.gameObject());
  engine.advance(kFrame);
  session.publish(CarSpawned{4});  // heard by no controller
  // The controller's onDestroy does not clear this reference, so it has to read as empty once its
  // object is gone.
  EXPECT_FALSE(session.traffic);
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
    // Each case starts from main at scale 2, so a state that should change nothing shows it by
    // leaving both as they were.
    controller.setPlayerState(PlayerState::main);
    engine.time().setTimeScale(2);
    controller.OnGameState(Boxed(c.state));
    EXPECT_EQ(controller.playerState(), c.player) << static_cast<int>(c.state);
    EXPECT_EQ(engine.time().timeScale(), c.timeScale) << static_cast<int>(c.state);
  }
}

TEST_F(TrafficControllerTest, PausedGameCreepsAndResumesAtFullSpeed) {
  controller.PauseGame();
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.001f);
  engine.advance(0.1f);
  // A frame of 0.1 seconds at scale 0.001 lasts 0.0001 seconds of game time.
  EXPECT_NEAR(engine.time().deltaTime(), 0.0001f, 1e-7f);
  controller.ResumeGame();
  EXPECT_EQ(engine.time().timeScale(), 1);
}

TEST_F(TrafficControllerTest, RatingFlagIsRecordedOnlyWhenEnabledOnTheFirstListEntry) {
  struct Case {
    bool configured;
    int isRatingShow;
    int levelIndex;
    bool written;
  };
  // The first case meets every condition; each of the others breaks just one: the level index, the
  // setting, or the presence of a configuration.
  const Case cases[] = {{true, 1, 0, true}, {true, 1, 1, false}, {true, 0, 0, false}, {false, 1, 0, false}};
  for (const Case& c : cases) {
    // The flag would otherwise carry over from the first case and make the later ones look
    // written.
    engine.preferences().removeAll();
    session.configuration = c.configured ? std::make_shared<RemoteConfigManager>(RemoteConfig::Of(engine)) : nullptr;
    if (c.configured) session.configuration->IsRatingShow = c.isRatingShow;
    controller.sharedLevelIndex = c.levelIndex;
    controller.OnGameState(Boxed(GameState::LevelComplete));
    // The second end finds the flag already at 1 and must leave it there.
    controller.OnGameState(Boxed(GameState::LevelComplete));
    EXPECT_EQ(engine.preferences().has("IsRatingShowed"), c.written);
    EXPECT_EQ(engine.preferences().getInt("IsRatingShowed", 0), c.written ? 1 : 0);
  }
}

// Keeps the counts it is handed.
class CountingMeter : public engine::ComponentOf<CountingMeter, HappinessMeter> {
 public:
  void onCreate() override { GameSession::Of(*engine()).happinessMeter = this; }
  void UpdateHappiness(int totalVehicles, int angryVehicles) override {
    ++calls;
    counts = {totalVehicles, angryVehicles};
  }
  float happiness() const override { return 50; }
  int calls = 0;
  std::pair<int, int> counts;
};

TEST_F(TrafficControllerTest, HandsTheCountsToTheMeterEveryFrameWhileThereIsOne) {
  engine.advance(kFrame);  // no meter yet: nothing to do
  CountingMeter& meter = engine.createObject("meter").addComponent<CountingMeter>();
  session.publish(CarSpawned{1});
  session.publish(CarSpawned{2});
  session.publish(CarTurnedAngry{2});
  engine.advance(kFrame);
  engine.advance(kFrame);
  // Only the two frames after the meter was created count, and each hands over the same totals:
  // two cars spawned, one of them angry.
  EXPECT_EQ(meter.calls, 2);
  EXPECT_EQ(meter.counts, std::make_pair(2, 1));

  engine.destroy(meter.gameObject());
  // The controller goes on running without a meter. The meter never unregisters itself, so the
  // session's reference must turn empty for onFrame to skip it.
  engine.advance(kFrame);
  engine.advance(kFrame);
  EXPECT_FALSE(session.happinessMeter);
}

}  // namespace
}  // namespace jamless
