#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/frame/game_assets.h"
#include "game/levels/level_builder.h"

namespace engine {
class Engine;
}

namespace jamless {

// What a host may ask of the game beyond what the player stored.
struct GameOptions {
  // Plays this level number in place of the stored one; the store keeps it in memory until a level is won.
  std::optional<int> level;
  // Level template names separated by "/", played in place of the configured level order.
  std::optional<std::string> levelOrder;
};

// What lives for the whole process: the game-state channel and shared variables, the car template and the level
// templates with their data assets.
struct Game {
  GameAssets assets;
  std::unique_ptr<engine::Template> car;
  std::vector<LevelTemplate> levels;
};

// Sets the game up in `engine` as every host starts it: the progress store and the remote configuration on the
// engine's data folder, the templates, the ad service, the scenes "_SplashScene" and "GameScene"; then loads the
// start-up scene, which starts the SDKs and the ad policy and loads the game scene in its first frame. The host
// keeps the result for as long as the engine runs. Remote settings the host loaded into the engine's remote
// configuration service beforehand are kept in place of the data folder's.
std::unique_ptr<Game> InstallGame(engine::Engine& engine, const GameOptions& options = {});

}  // namespace jamless
