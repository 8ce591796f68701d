/*
 * Drives the state reactors through one channel and checks the screens, publisher calls, saved
 * level and confetti for a start, a win and a loss. The fixture puts the traffic controller and
 * the reactors on one object behind one listener, with those that need the level sharing one
 * variable. Tests raise states or call RaiseLevelEnd, step the engine in fixed frames to get past
 * the panel delay, and use Forget() to leave earlier publisher calls out of Recorded().
 */
#include "game/frame/state_reactors.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/services/data_folder.h"
#include "engine/services/log.h"
#include "game/frame/game_assets.h"
#include "game/frame/gameplay.h"
#include "game/frame/traffic_controller.h"
#include "game/levels/save_load.h"
#include "game/services/publisher_events.h"
#include "game/session/game_session.h"

namespace jamless {
namespace {

constexpr float kFrame = 0.02f;
using Events = std::vector<PublisherEvent>;

// A level scene at level 7 whose one listener serves every state reactor.
class LevelScene : public ::testing::Test {
 protected:
  void SetUp() override {
    SaveLoad::Open(engine);
    assets.startLevel.SetValue(7);

    auto& reactors = engine.createObject("reactors");
    auto& listener = reactors.addComponent<GameEventListener>(&assets.gameStateEvent);
    auto level = GenericReference<int>::Shared(assets.startLevel);
    auto& traffic = reactors.addComponent<TrafficController>();
    traffic._gameStateEvent = &assets.gameStateEvent;
    // Reactors are called in list order, so the traffic controller handles a state before the
    // screens and reporters added below.
    listener.Response.AddListener(traffic);
    // These pointers lead into the live components, not to copies, so filling in the panels
    // further down wires the reactors themselves.
    menuScreen = &Reactor<UMMainMenu>(listener)._mainMenu;
    playScreen = &Reactor<UMGameplay>(listener)._gameplay;
    engine.findFirst<UMGameplay>()->_startLevel = level;
    winScreen = &Reactor<UMLevelComplete>(listener)._levelComplete;
    lossScreen = &Reactor<UMLevelFail>(listener)._levelFail;
    Reactor<LMMainMenu>(listener);
    Reactor<LMGameplay>(listener)._startLevel = level;
    Reactor<LMLevelComplete>(listener)._startLevel = level;
    Reactor<LMLevelFail>(listener)._startLevel = level;
    auto& vfx = Reactor<VFXMLevelComplete>(listener);

    menuScreen->Panel = &Panel("main menu");
    playScreen->Panel = &Panel("gameplay");
    playScreen->levelNumber = &playScreen->Panel->createChild("level").addComponent<engine::Text>();
    winScreen->Panel = &Panel("complete");
    lossScreen->Panel = &Panel("fail");
    vfx._levelComplete.Confetti = &engine.createObject("confetti").addComponent<engine::ParticleSystem>("confetti");
  }

  template <class T>
  T& Reactor(GameEventListener& listener) {
    T& reactor = listener.gameObject().addComponent<T>();
    listener.Response.AddListener(reactor);
    return reactor;
  }
  engine::GameObject& Panel(const std::string& name) {
    engine::GameObject& panel = engine.createObject(name);
    // Panels start hidden, so a panel found active must have been shown by a reactor.
    panel.setActive(false);
    return panel;
  }
  void Raise(GameState state) { assets.gameStateEvent.Raise(Boxed(state)); }
  void Run(float seconds) {
    // The added half rounds to the nearest frame, since a float quotient may fall just short of a
    // whole number: 1.4 seconds gives 70 frames where cutting off could give 69.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.advance(kFrame);
  }
  // The publisher calls since the last Forget().
  Events Recorded() {
    const Events& all = PublisherEvents::Of(engine).events();
    // `forgotten` is the length of the record at the last Forget(); nothing is erased, the copy
    // just starts from there.
    return {all.begin() + static_cast<std::ptrdiff_t>(forgotten), all.end()};
  }
  void Forget() { forgotten = PublisherEvents::Of(engine).events().size(); }
  TrafficController& Traffic() { return *GameSession::Of(engine).traffic; }

  // Declared before the engine and so destroyed after it: the channel and the variable outlast the
  // components that point to them.
  GameAssets assets;
  engine::Engine engine;
  MainMenu* menuScreen = nullptr;
  Gameplay* playScreen = nullptr;
  LevelComplete* winScreen = nullptr;
  LevelFail* lossScreen = nullptr;
  std::size_t forgotten = 0;
};

TEST_F(LevelScene, GameplayShowsThePlayScreenAndReportsTheLevelStart) {
  Raise(GameState::MainMenu);
  EXPECT_TRUE(menuScreen->Panel->activeSelf());
  Raise(GameState::Gameplay);
  EXPECT_FALSE(menuScreen->Panel->activeSelf());
  EXPECT_TRUE(playScreen->Panel->activeSelf());
  EXPECT_EQ(playScreen->levelNumber->text(), "Level :7");
  EXPECT_EQ(Traffic().playerState, TrafficController::PlayerState::play);
  // The MainMenu raise made no publisher call, so these two, in the order LMGameplay makes them,
  // are the whole record.
  EXPECT_EQ(Recorded(),
            (Events{{"orvelant", "LevelStarted", 7, {}}, {"progression", "level-start-7", {}, {{"status", "Start"}}}}));

  // The prefix is read at each raise, so a change shows at the next one.
  playScreen->LevelText = "";
  Raise(GameState::Gameplay);
  EXPECT_EQ(playScreen->levelNumber->text(), "7");
}

TEST_F(LevelScene, WinReportsStoresTheNextLevelAtOnceAndShowsItsPanelAfterTheDelay) {
  Raise(GameState::Gameplay);
  Forget();
  // The reports, the stored level and the confetti are due within this call, before another frame
  // runs; only the panel waits.
  RaiseLevelEnd(engine, assets.gameStateEvent, GameState::LevelComplete);
  EXPECT_EQ(Recorded(), (Events{{"orvelant", "LevelCompleted", 7, {}},
                                {"progression", "level-complete-7", {}, {{"status", "Complete"}}}}));
  EXPECT_EQ(assets.startLevel.Value(), 8);
  SaveLoad::Open(engine);  // what the next process finds
  EXPECT_EQ(SaveLoad::Fetch(SaveKeys::_level), 8);
  EXPECT_EQ(Traffic().playerState, TrafficController::PlayerState::complete);
  EXPECT_FALSE(playScreen->Panel->activeSelf());
  EXPECT_EQ(engine.findFirst<engine::ParticleSystem>()->playCount(), 1);

  // The panel's delay is 1.5 seconds: still hidden after 1.4, shown by 1.6.
  Run(1.4f);
  EXPECT_FALSE(winScreen->Panel->activeSelf());
  Run(0.2f);
  EXPECT_TRUE(winScreen->Panel->activeSelf());
  EXPECT_FALSE(lossScreen->Panel->activeSelf());
}

TEST_F(LevelScene, LossReportsAndLeavesTheLevelAsItIs) {
  Raise(GameState::Gameplay);
  Forget();
  RaiseLevelEnd(engine, assets.gameStateEvent, GameState::LevelFail);
  EXPECT_EQ(Recorded(),
            (Events{{"orvelant", "LevelFailed", 7, {}}, {"progression", "level-fail-7", {}, {{"status", "Fail"}}}}));
  EXPECT_EQ(assets.startLevel.Value(), 7);
  // Level 7 was set only in the shared variable and a loss does not save, so no file may appear.
  EXPECT_FALSE(engine.dataFolder().exists("SaveData.json"));
  EXPECT_EQ(engine.findFirst<engine::ParticleSystem>()->playCount(), 0);
  Run(1.6f);
  EXPECT_TRUE(lossScreen->Panel->activeSelf());
  EXPECT_FALSE(winScreen->Panel->activeSelf());
}

TEST_F(LevelScene, LevelEndsOnlyOnce) {
  Raise(GameState::Gameplay);
  Forget();
  EXPECT_TRUE(RaiseLevelEnd(engine, assets.gameStateEvent, GameState::LevelComplete));
  // Three more attempts follow the win: by the function, the traffic controller and the scene
  // controls. If a repeated win got through, the level would go on to 9 and the record would grow
  // past two events.
  EXPECT_FALSE(RaiseLevelEnd(engine, assets.gameStateEvent, GameState::LevelComplete));
  Traffic().LevelFail();
  auto& controls = engine.createObject("controls").addComponent<gameplay>();
  controls._gameStateEvent = &assets.gameStateEvent;
  controls.LevelComplete();
  EXPECT_EQ(assets.startLevel.Value(), 8);
  EXPECT_EQ(SaveLoad::Fetch(SaveKeys::_level), 8);
  EXPECT_EQ(Recorded().size(), 2u);
  EXPECT_TRUE(engine.log().contains("already ended"));
  // Longer than the loss panel's 1.5 second delay, so a panel on its way would have shown by now.
  Run(2);
  EXPECT_FALSE(lossScreen->Panel->activeSelf());
}

TEST_F(LevelScene, LevelEndPanelRoutineIsKept) {
  UMLevelComplete& screen = *engine.findFirst<UMLevelComplete>();
  // The reactor is called directly, past the rule that a level ends once, because the test is
  // about what its second call does.
  screen.OnEventRaisedCallback(Boxed(GameState::LevelComplete));
  Run(0.5f);
  screen.OnEventRaisedCallback(Boxed(GameState::LevelComplete));  // still waiting: shows at once
  EXPECT_TRUE(winScreen->Panel->activeSelf());

  // Another state hides the panel but does not reset the kept routine, which has already finished.
  screen.OnEventRaisedCallback(Boxed(GameState::MainMenu));
  EXPECT_FALSE(winScreen->Panel->activeSelf());
  screen.OnEventRaisedCallback(Boxed(GameState::LevelComplete));  // finished: does nothing
  // Enough time for a fresh 1.5 second wait to end, so the panel staying hidden shows that none
  // was started.
  Run(2);
  EXPECT_FALSE(winScreen->Panel->activeSelf());
}

}  // namespace
}  // namespace jamless
