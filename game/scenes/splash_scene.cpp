/*
 * Fills the splash scene with the starter of the publisher SDKs, the ad policy and a spawner that
 * gets the car as its template.
 */
#include "engine/core/engine.h"
#include "game/config/remote_config_manager.h"
#include "game/scenes/install_game.h"
#include "game/scenes/scenes.h"
#include "game/services/ad_policy.h"
#include "game/services/publisher_sdks.h"
#include "game/session/game_session.h"
#include "game/traffic/initial_prefab_spawn.h"

namespace jamless {

void BuildSplashScene(engine::Engine& engine, Game& game) {
  engine.createObject("SdkStarter").addComponent<SdkStarter>();
  // After the SDKs; it lives on across scene loads and starts the ad service.
  const std::shared_ptr<RemoteConfigManager>& settings = GameSession::Of(engine).configuration;
  // The policy copies these settings in its onStart, so they have to be in place before its first
  // frame; without a configuration the defaults of AdSettings apply.
  engine.createObject("AdPolicy").addComponent<AdPolicy>().settings =
      settings ? settings->AdPolicySettings() : AdSettings{};
  auto& warmUp = engine.createObject("InitialPrefabSpawn").addComponent<InitialPrefabSpawn>();
  warmUp.templates.emplace_back(game.car->root());
}

}  // namespace jamless
