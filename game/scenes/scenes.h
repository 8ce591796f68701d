#pragma once
#include <string_view>

namespace engine {
class Engine;
}

namespace jamless {

struct Game;

inline constexpr std::string_view kSplashSceneName = "_SplashScene";
inline constexpr std::string_view kGameSceneName = "GameScene";

// The start-up scene: warms up the car template, starts the SDKs and loads the game scene.
void BuildSplashScene(engine::Engine& engine, Game& game);

// The game scene: one level with its managers, the main camera and the state panels over it.
void BuildGameScene(engine::Engine& engine, Game& game);

}  // namespace jamless
