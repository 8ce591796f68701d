#pragma once
#include "engine/core/component.h"
#include "game/frame/traffic_controller.h"

namespace jamless {

// Scene controls that end the level at once.
class LevelEndControls : public engine::ComponentOf<LevelEndControls> {
 public:
  void LevelComplete() {
    if (gameStateChannel) RaiseLevelEnd(*engine(), *gameStateChannel, GameState::LevelComplete);
  }
  void LevelFail() {
    if (gameStateChannel) RaiseLevelEnd(*engine(), *gameStateChannel, GameState::LevelFail);
  }

  GameStateChannel* gameStateChannel = nullptr;
};

}  // namespace jamless
