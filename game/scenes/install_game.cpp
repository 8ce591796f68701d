/*
 * Brings one engine to the point where the game runs and hands back the object the scenes refer
 * to. Progress and settings come first, then the session objects built on them, then the
 * templates, and last the scenes, whose builders get the finished Game by reference.
 */
#include "game/scenes/install_game.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/services/log.h"
#include "engine/ui/widgets.h"
#include "game/config/remote_config_manager.h"
#include "game/config/save_load.h"
#include "game/scenes/scenes.h"
#include "game/services/ad_service.h"
#include "game/services/device_vibration.h"
#include "game/services/remote_config.h"
#include "game/services/sound_manager.h"
#include "game/session/game_session.h"
#include "game/traffic/car_template.h"

namespace jamless {

std::unique_ptr<Game> InstallGame(engine::Engine& engine, const GameOptions& options) {
  SaveLoad::Open(engine);
  if (options.level) SaveLoad::Save(SaveKeys::_level.Key, *options.level);
  RemoteConfig& service = RemoteConfig::Of(engine);
  if (service.source().empty()) service.Load(engine.dataFolder(), engine.log());
  auto& configuration = GameSession::Of(engine).configuration;
  configuration = std::make_shared<RemoteConfigManager>(service);
  // Has to follow the line above, which puts a fresh manager in the session; a pattern set earlier
  // would be lost with the old one.
  if (options.levelOrder) configuration->RemoteLevelPattern = *options.levelOrder;

  GameSession::Of(engine).vibration = std::make_shared<DeviceVibration>(engine);
  SoundManager& sounds = SoundManager::Of(engine);  // sets up the mix and its mute before anything plays
  // Every button of the game answers a touch with the same sound.
  engine.attached<engine::ButtonFeedback>().onClick = [&sounds](const engine::Button&) { sounds.Play("tap"); };
  sounds.Play("music");  // it loops on across scene loads, for as long as the game runs

  auto game = std::make_unique<Game>();
  game->car = buildCarTemplate();
  std::vector<std::string> problems;
  // The level templates are built against the car's root, so the car comes first. In Game it is
  // also declared before the levels and so is destroyed after them.
  game->levels = BuildBuiltinLevelTemplates(&game->car->root(), problems);
  for (const std::string& problem : problems) engine.log().line("Level template left out: " + problem);

  engine.createObject("AdService").addComponent<AdService>();

  // Refers to the heap object, not to the local pointer: returning moves the pointer, while the
  // Game keeps its address.
  Game& kept = *game;
  engine.registerScene(std::string(kSplashSceneName), [&kept](engine::Engine& e) { BuildSplashScene(e, kept); });
  engine.registerScene(std::string(kGameSceneName), [&kept](engine::Engine& e) { BuildGameScene(e, kept); });
  engine.loadScene(kSplashSceneName);
  return game;
}

}  // namespace jamless
