#pragma once
#include "game/frame/game_event.h"
#include "game/frame/generic_variable.h"

namespace jamless {

// The channel and shared variables of the game, made once per process and handed to every scene built after:
// what is written into them survives scene reloads. They must outlive the engine whose components listen.
struct GameAssets {
  GameEvent gameStateEvent;
  IntVariable startLevel{1};    // the player's 1-based level number
  IntVariable currentLevel{0};  // the index into the playable level list
  GameStateVariable gameState{GameState::MainMenu};
};

}  // namespace jamless
