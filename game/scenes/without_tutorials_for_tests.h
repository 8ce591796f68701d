#pragma once
#include "engine/core/game_object.h"
#include "game/scenes/install_game.h"

namespace jamless {

// For tests of what a level does besides its tutorial: every level of `game` plays as one without a tutorial does.
// Called after InstallGame and before the first frame, which instantiates the level.
inline void LeaveOutTutorials(Game& game) {
  for (LevelTemplate& level : game.levels)
    if (engine::GameObject* tutorial = level.prefab->root().findChild("Tutorial")) tutorial->setActive(false);
}

}  // namespace jamless
