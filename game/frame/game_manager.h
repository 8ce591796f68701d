#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/core/game_object.h"
#include "game/frame/multicast.h"

namespace jamless {

// Process-lived: carries the settings-panel delegate across scene loads.
class GameManager {
 public:
  using SettingDelegate = Multicast<bool /*value*/, const std::string& /*settingName*/>;
  using Vector3Delegate = Multicast<glm::vec3>;

  static GameManager& Instance();

  bool isPlaying = false;
  engine::Ref<engine::GameObject> settingBG;  // the settings menu whose panel button was pressed last
  SettingDelegate _setting;
};

// The build identity. Nothing in the game reads it; it is loaded once and cached.
struct GameSetting {
  static const GameSetting& Instance();
  void ApplySetting() const {}

  bool developmentMode = false;
  std::string orginizationName;
  std::string gameName;
  std::string packageName;
  std::string version;
  int build = 0;
  std::string signingTeamID;
  std::string icon;  // sprite name
};

}  // namespace jamless
