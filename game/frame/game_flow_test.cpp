/*
 * Plays a small level scene and checks what the game flow does on each state: panels, caption,
 * publisher calls, session events, saved level, vibration and confetti. States mostly travel the
 * real path, from the channel through one listener to the traffic controller and the flow, while
 * Run advances game time for the delayed screens. Publisher calls and session events pile up in
 * recorders, and Forget marks where the next comparison starts.
 */
#include "game/frame/game_flow.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/services/data_folder.h"
#include "engine/services/log.h"
#include "game/frame/game_assets.h"
#include "game/frame/level_end_controls.h"
#include "game/frame/traffic_controller.h"
#include "game/config/save_load.h"
#include "game/services/publisher_events.h"
#include "game/session/game_session.h"

namespace jamless {
namespace {

constexpr float kFrame = 0.02f;
using Events = std::vector<PublisherEvent>;

// Keeps the calls in order, so a test can tell a wrong or repeated vibration from the right one.
struct RecordingVibration : Vibration {
  void VibrateSuccess() override { calls.push_back("success"); }
  void VibrateFailure() override { calls.push_back("failure"); }
  std::vector<std::string> calls;
};

// A level scene at level 7 whose one listener serves the traffic controller and the game flow.
class LevelScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store is static and would otherwise carry the level saved by the previous test into this
    // one.
    SaveLoad::Open(engine);
    assets.levelNumber.SetValue(7);
    GameSession::Of(engine).vibration = vibration;

    auto& object = engine.createObject("flow");
    auto& listener = object.addComponent<ChannelListener>(&assets.gameStateChannel);
    auto& traffic = object.addComponent<TrafficController>();
    traffic.gameStateChannel = &assets.gameStateChannel;
    listener.Response.AddListener(traffic);
    flow = &object.addComponent<GameFlow>();
    listener.Response.AddListener(*flow);
    // Binds the flow to the same variable as the assets, so the level raised on a win can be read
    // from assets.levelNumber.
    flow->levelNumber = SharedValue<int>::Shared(assets.levelNumber);
    flow->mainMenuPanel = &Panel("main menu");
    flow->playPanel = &Panel("gameplay");
    flow->levelCaption = &flow->playPanel->createChild("level").addComponent<engine::Text>();
    flow->winScreen.panel = &Panel("complete");
    flow->lossScreen.panel = &Panel("fail");
    flow->confetti = &engine.createObject("confetti").addComponent<engine::ParticleSystem>("confetti");
  }

  // Panels start hidden, so one found active was shown by the flow.
  engine::GameObject& Panel(const std::string& name) {
    engine::GameObject& panel = engine.createObject(name);
    panel.setActive(false);
    return panel;
  }
  void Raise(GameState state) { assets.gameStateChannel.Raise(Boxed(state)); }
  // Adding 0.5 rounds to the nearest frame count, so float error cannot drop a frame: 1.4 seconds
  // make 70 frames of 0.02.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.advance(kFrame);
  }
  // The publisher calls since the last Forget().
  Events Recorded() {
    const Events& all = PublisherEvents::Of(engine).events();
    return {all.begin() + static_cast<std::ptrdiff_t>(forgotten), all.end()};
  }
  void Forget() { forgotten = PublisherEvents::Of(engine).events().size(); }
  // The level numbers the session's level events carried, each with the event's index in the variant.
  std::vector<std::pair<std::size_t, int>> LevelEvents() {
    std::vector<std::pair<std::size_t, int>> found;
    for (const PlayEvent& event : history.events()) {
      // The visitor tests at compile time whether an event has a level member; events without one
      // are passed over.
      std::visit(
          [&]<class Happening>(const Happening& what) {
            if constexpr (requires { what.level; }) found.emplace_back(event.what.index(), what.level);
          },
          event.what);
    }
    return found;
  }
  // The indices are taken from the variant itself, so reordering its alternatives does not break
  // the tests.
  static constexpr std::size_t kStarted = Happening(LevelStarted{}).index();
  static constexpr std::size_t kWon = Happening(LevelWon{}).index();
  static constexpr std::size_t kLost = Happening(LevelLost{}).index();
  TrafficController& Traffic() { return *GameSession::Of(engine).traffic; }

  // Members are destroyed in reverse order, so the assets must stand before the engine: its
  // components listen on their channel until they go. The recorder follows the engine because it
  // is built from the engine's session.
  GameAssets assets;
  engine::Engine engine;
  EventRecorder history{GameSession::Of(engine).events()};
  // Points at the component inside the engine's object; the engine owns it.
  GameFlow* flow = nullptr;
  std::size_t forgotten = 0;
  std::shared_ptr<RecordingVibration> vibration = std::make_shared<RecordingVibration>();
};

TEST_F(LevelScene, GameplayShowsThePlayScreenAndReportsTheLevelStart) {
  Raise(GameState::MainMenu);
  EXPECT_TRUE(flow->mainMenuPanel->activeSelf());
  Raise(GameState::Gameplay);
  EXPECT_FALSE(flow->mainMenuPanel->activeSelf());
  EXPECT_TRUE(flow->playPanel->activeSelf());
  EXPECT_EQ(flow->levelCaption->text(), "Level :7");
  EXPECT_EQ(Traffic().playerState(), TrafficController::PlayerState::play);
  // Nothing was forgotten here, so the exact match also shows that the main menu state reports
  // nothing.
  EXPECT_EQ(Recorded(),
            (Events{{"orvelant", "LevelStarted", 7, {}}, {"progression", "level-start-7", {}, {{"status", "Start"}}}}));

  EXPECT_EQ(LevelEvents(), (std::vector<std::pair<std::size_t, int>>{{kStarted, 7}}));

  flow->levelCaptionText = "";
  Raise(GameState::Gameplay);
  EXPECT_EQ(flow->levelCaption->text(), "7");
}

TEST_F(LevelScene, WinReportsStoresTheNextLevelAtOnceAndShowsItsPanelAfterTheDelay) {
  Raise(GameState::Gameplay);
  // Drops the two reports of the level start, leaving only those of the level end to compare.
  Forget();
  RaiseLevelEnd(engine, assets.gameStateChannel, GameState::LevelComplete);
  EXPECT_EQ(Recorded(), (Events{{"orvelant", "LevelCompleted", 7, {}},
                                {"progression", "level-complete-7", {}, {{"status", "Complete"}}}}));
  EXPECT_EQ(assets.levelNumber.Value(), 8);
  SaveLoad::Open(engine);  // what the next process finds
  EXPECT_EQ(SaveLoad::Fetch(SaveKeys::_level), 8);
  EXPECT_EQ(vibration->calls, std::vector<std::string>{"success"});
  EXPECT_EQ(Traffic().playerState(), TrafficController::PlayerState::complete);
  EXPECT_FALSE(flow->playPanel->activeSelf());
  EXPECT_EQ(engine.findFirst<engine::ParticleSystem>()->playCount(), 1);

  // The default delay is 1.5 seconds: after 1.4 the panel is still hidden, and 0.2 more brings the
  // time to 1.6 and past it.
  Run(1.4f);
  EXPECT_FALSE(flow->winScreen.panel->activeSelf());
  Run(0.2f);
  EXPECT_TRUE(flow->winScreen.panel->activeSelf());
  EXPECT_FALSE(flow->lossScreen.panel->activeSelf());
}

TEST_F(LevelScene, LossReportsAndLeavesTheLevelAsItIs) {
  Raise(GameState::Gameplay);
  Forget();
  RaiseLevelEnd(engine, assets.gameStateChannel, GameState::LevelFail);
  EXPECT_EQ(Recorded(),
            (Events{{"orvelant", "LevelFailed", 7, {}}, {"progression", "level-fail-7", {}, {{"status", "Fail"}}}}));
  EXPECT_EQ(assets.levelNumber.Value(), 7);
  // The data folder began empty and a loss saves nothing, so no file may exist.
  EXPECT_FALSE(engine.dataFolder().exists("SaveData.json"));
  EXPECT_EQ(vibration->calls, std::vector<std::string>{"failure"});
  EXPECT_EQ(engine.findFirst<engine::ParticleSystem>()->playCount(), 0);
  EXPECT_EQ(LevelEvents().back(), std::make_pair(kLost, 7));
  Run(1.6f);
  EXPECT_TRUE(flow->lossScreen.panel->activeSelf());
  EXPECT_FALSE(flow->winScreen.panel->activeSelf());
}

TEST_F(LevelScene, LevelEndsOnlyOnce) {
  Raise(GameState::Gameplay);
  Forget();
  EXPECT_TRUE(RaiseLevelEnd(engine, assets.gameStateChannel, GameState::LevelComplete));
  EXPECT_FALSE(RaiseLevelEnd(engine, assets.gameStateChannel, GameState::LevelComplete));
  // The level has been won, so this loss and the win from the controls below must both be turned
  // away. A second win that got through would move the level from 8 to 9.
  Traffic().LevelFail();
  auto& controls = engine.createObject("controls").addComponent<LevelEndControls>();
  controls.gameStateChannel = &assets.gameStateChannel;
  controls.LevelComplete();
  EXPECT_EQ(assets.levelNumber.Value(), 8);
  EXPECT_EQ(SaveLoad::Fetch(SaveKeys::_level), 8);
  // One win makes exactly two publisher calls, the completed level and its progression event.
  EXPECT_EQ(Recorded().size(), 2u);
  EXPECT_EQ(LevelEvents(), (std::vector<std::pair<std::size_t, int>>{{kStarted, 7}, {kWon, 7}}));
  EXPECT_TRUE(engine.log().contains("already ended"));
  // Longer than the 1.5 second delay, so a loss screen that had been started would be visible by
  // now.
  Run(2);
  EXPECT_FALSE(flow->lossScreen.panel->activeSelf());
}

TEST_F(LevelScene, TheLevelEndScreensRoutineIsKept) {
  GameFlow& screen = *flow;
  // Called directly, because RaiseLevelEnd would refuse a second end of the same level.
  screen.OnGameState(Boxed(GameState::LevelComplete));
  // One second of the delay is still left, so the panel seen next comes from the second raise and
  // not from the timer.
  Run(0.5f);
  screen.OnGameState(Boxed(GameState::LevelComplete));  // still waiting: shows at once
  EXPECT_TRUE(flow->winScreen.panel->activeSelf());

  screen.OnGameState(Boxed(GameState::MainMenu));
  EXPECT_FALSE(flow->winScreen.panel->activeSelf());
  screen.OnGameState(Boxed(GameState::LevelComplete));  // finished: does nothing
  // Enough time for a fresh delay to run out, which shows that the finished routine was not
  // started over.
  Run(2);
  EXPECT_FALSE(flow->winScreen.panel->activeSelf());
}

}  // namespace
}  // namespace jamless
