#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/widgets.h"
#include "game/frame/traffic_controller.h"
#include "game/levels/level_manager.h"
#include "game/levels/remote_config_manager.h"
#include "game/scenes/install_game.h"
#include "game/scenes/scenes.h"
#include "game/services/publisher_events.h"
#include "game/services/remote_config.h"
#include "game/traffic/initial_traffic_creator.h"

namespace jamless {
namespace {

constexpr float kFrame = 1.0f / 64.0f;

class InstalledGame : public ::testing::Test {
 protected:
  ~InstalledGame() override { RemoteConfig::GetInstance().Clear(); }

  void install(const GameOptions& options = {}) {
    PublisherEvents::Instance().clear();
    game = InstallGame(engine, options);
    engine.advance(kFrame);  // the start-up scene's frame loads the game scene
  }
  bool active(const char* panel) const { return engine.find("Canvas")->findChild(panel)->activeSelf(); }
  void tapWhenTheWarmUpIsOver() {
    const auto* creator = engine.findFirst<InitialTrafficCreator>();
    while (creator->realSecondsLimit - creator->realSecondsElapsed > 0) engine.advance(kFrame);
    engine.find("TapToPlay")->getComponent<engine::Button>()->click();
  }
  bool recorded(const std::string& name) const {
    const auto& events = PublisherEvents::Instance().events();
    return std::any_of(events.begin(), events.end(), [&](const PublisherEvent& e) { return e.name == name; });
  }

  engine::Engine engine;
  std::unique_ptr<Game> game;
};

TEST_F(InstalledGame, StartsOnTheMainMenuOfTheStoredLevel) {
  install();
  EXPECT_EQ(engine.sceneName(), kGameSceneName);
  ASSERT_TRUE(LevelManager::Instance);
  EXPECT_EQ(LevelManager::Instance->startLevel, 1);
  EXPECT_EQ(LevelManager::Instance->Levels->child(0)->gameObject().name(), "L1");
  const engine::Camera* camera = engine::Camera::main(engine);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->gameObject().tag(), "MainCamera");
  EXPECT_TRUE(active("MainMenu"));
  for (const char* panel : {"Gameplay", "LevelComplete", "LevelFail"}) EXPECT_FALSE(active(panel)) << panel;
  EXPECT_EQ(game->assets.gameState.Value(), GameState::MainMenu);
  EXPECT_EQ(TrafficController::instance->playerState, TrafficController::PlayerState::main);
}

TEST_F(InstalledGame, TheTapAfterTheWarmUpStartsPlay) {
  install({7, std::nullopt});
  tapWhenTheWarmUpIsOver();
  EXPECT_FALSE(active("MainMenu"));
  EXPECT_TRUE(active("Gameplay"));
  EXPECT_EQ(engine.find("Canvas")->findChild("Gameplay/LevelNumber")->getComponent<engine::Text>()->text(), "Level :7");
  EXPECT_EQ(TrafficController::instance->playerState, TrafficController::PlayerState::play);
  EXPECT_EQ(game->assets.gameState.Value(), GameState::Gameplay);
  EXPECT_TRUE(recorded("level-start-7"));
  EXPECT_EQ(engine.time().timeScale(), 1.0f);
}

TEST_F(InstalledGame, AHostMayPlayItsOwnLevelOrder) {
  install({20, "L3"});
  EXPECT_EQ(LevelManager::Instance->Levels->child(0)->gameObject().name(), "L3");
  EXPECT_TRUE(recorded("mnvsel"));
}

TEST_F(InstalledGame, EveryLevelChangeReloadsTheGameScene) {
  install();
  game->assets.startLevel.SetValue(1);
  engine.loadScene(kGameSceneName);
  engine.advance(kFrame);
  EXPECT_EQ(engine.findAll<LevelManager>().size(), 1u);
  EXPECT_EQ(engine.find("Levels")->childCount(), 1);
  EXPECT_TRUE(active("MainMenu"));
}

}  // namespace
}  // namespace jamless
