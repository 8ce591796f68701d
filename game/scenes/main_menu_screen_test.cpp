#include "game/scenes/main_menu_screen.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/traffic/initial_traffic_creator.h"

namespace jamless {
namespace {

// A frame time that sums exactly in single precision.
constexpr float kFrame = 1.0f / 64.0f;

// Writes down every state raised on the channel.
class StateLog : public engine::ComponentOf<StateLog>, public GameStateReactor {
 public:
  void OnGameState(const EventArgs& param) override { states.push_back(*StateOf(param)); }
  std::vector<GameState> states;
};

struct MainMenuScene {
  engine::Engine engine;
  GameStateChannel channel;
  StateLog* log = nullptr;
  InitialTrafficCreator* creator = nullptr;
  MainMenuScreen* menu = nullptr;

  // Built as a scene, so that every field is set before the components wake.
  explicit MainMenuScene(bool withCreator = true) {
    engine.registerScene("menu", [this, withCreator](engine::Engine& e) {
      engine::GameObject& listenerObject = e.createObject("Listener");
      log = &listenerObject.addComponent<StateLog>();
      listenerObject.addComponent<ChannelListener>(&channel).Response.AddListener(*log);
      if (withCreator) {
        creator = &e.createObject("InitialTrafficCreator").addComponent<InitialTrafficCreator>();
        creator->fastTimeScale = 1;  // game time runs with real time, so waits read plainly
        creator->startExecution(1);
      }
      menu = &e.createObject("MainMenu").addComponent<MainMenuScreen>();
      menu->gameStateChannel = &channel;
    });
    engine.loadScene("menu");
  }
  void runSeconds(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.advance(kFrame);
  }
};

TEST(MainMenuScreen, AnnouncesTheMainMenuWhenCreated) {
  MainMenuScene scene;
  EXPECT_EQ(scene.log->states, std::vector<GameState>{GameState::MainMenu});
}

TEST(MainMenuScreen, ATapDuringTheWarmUpStartsPlayOnceTheRestHasPassed) {
  MainMenuScene scene;
  scene.runSeconds(0.6f);
  scene.menu->OnTapToPlay();
  // The rest (0.42 s) is waited in game time, which the fading warm-up slows below real time.
  scene.runSeconds(0.375f);
  EXPECT_EQ(scene.log->states.size(), 1u);
  scene.runSeconds(0.5f);
  EXPECT_EQ(scene.log->states, (std::vector<GameState>{GameState::MainMenu, GameState::Gameplay}));
  EXPECT_FALSE(scene.creator->remoteStop);
}

TEST(MainMenuScreen, ATapAfterTheWarmUpStartsPlayAtOnceAndEndsTheFastMotion) {
  MainMenuScene scene;
  scene.runSeconds(1.1f);
  scene.menu->OnTapToPlay();
  EXPECT_EQ(scene.log->states, (std::vector<GameState>{GameState::MainMenu, GameState::Gameplay}));
  EXPECT_TRUE(scene.creator->remoteStop);
}

TEST(MainMenuScreen, EveryTapWhileWaitingSchedulesOneMoreStart) {
  MainMenuScene scene;
  scene.runSeconds(0.5f);
  scene.menu->OnTapToPlay();
  scene.menu->OnTapToPlay();
  scene.runSeconds(1.5f);
  EXPECT_EQ(scene.log->states, (std::vector<GameState>{GameState::MainMenu, GameState::Gameplay, GameState::Gameplay}));
}

TEST(MainMenuScreen, ATapWithoutAnInitialTrafficCreatorDoesNothing) {
  MainMenuScene scene(false);
  scene.runSeconds(2);
  scene.menu->OnTapToPlay();
  scene.runSeconds(2);
  EXPECT_EQ(scene.log->states, std::vector<GameState>{GameState::MainMenu});
}

}  // namespace
}  // namespace jamless
