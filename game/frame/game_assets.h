#pragma once
#include "game/frame/state_channel.h"
#include "game/session/shared_variable.h"

namespace jamless {

// The channel and shared variables of the game, made once per process and handed to every scene built after:
// what is written into them survives scene reloads. They must outlive the engine whose components listen.
struct GameAssets {
  GameStateChannel gameStateChannel;
  IntVariable levelNumber{1};  // the player's 1-based level number
  IntVariable levelIndex{0};   // the index into the playable level list
  GameStateVariable gameState{GameState::MainMenu};
};

}  // namespace jamless
