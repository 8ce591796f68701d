/*
 * Provides the process-wide game manager and the fixed game settings, each a local static built on
 * the first call and shared by later callers.
 */
#include "game/frame/game_manager.h"

namespace jamless {

GameManager& GameManager::Instance() {
  static GameManager instance;
  return instance;
}

const GameSetting& GameSetting::Instance() {
  // Designated initializers must follow the order in which GameSetting declares its members.
  static const GameSetting setting{.developmentMode = false,
                                   .orginizationName = "Jamless",
                                   .gameName = "Jamless",
                                   .packageName = "com.jamless.game",
                                   .version = "1.0",
                                   .build = 1,
                                   .signingTeamID = "",
                                   .icon = "icon"};
  return setting;
}

}  // namespace jamless
