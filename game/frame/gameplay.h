#pragma once
#include "engine/core/component.h"
#include "game/frame/traffic_controller.h"

namespace jamless {

// Scene controls that end the level at once.
class gameplay : public engine::ComponentOf<gameplay> {
 public:
  void LevelComplete() {
    if (_gameStateEvent) RaiseLevelEnd(*engine(), *_gameStateEvent, GameState::LevelComplete);
  }
  void LevelFail() {
    if (_gameStateEvent) RaiseLevelEnd(*engine(), *_gameStateEvent, GameState::LevelFail);
  }

  GameEvent* _gameStateEvent = nullptr;
};

}  // namespace jamless
