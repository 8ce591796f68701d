#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "game/config/level_table.h"
#include "game/services/ad_policy.h"
#include "game/services/remote_config.h"

namespace engine {
class Log;
}

namespace jamless {

// Every remotely tunable value of the game. Built with the built-in defaults, then each key is asked of the remote
// configuration service with the current value as its default; nothing is read again while the object lives.
class RemoteConfigManager {
 public:
  explicit RemoteConfigManager(RemoteConfig& rc);

  RemoteConfig* RC;
  std::string DefaultLevelPattern;
  std::string RemoteLevelPattern;  // "LevelOrderV114"
  std::string DefaultLevelRemoteSettings;
  std::string LevelRemoteSettings;      // "LevelRemoteSettings"
  int isRemoteLevelSettingsActive = 1;  // "isRemoteLevelSettingsActive"
  std::vector<LevelInfo> LevelsInformation;
  int RemoteZoomEnabled = 1;  // "remoteZoomEnabled"
  float RemoteStopMaxTime = 3;
  float RemoteStopResetMaxTime = 1;
  int IsRatingShow = 1;
  int InterstitialStartLevel = 2;
  float InterstitialCountDown = 30;
  int InterstitialActive = 1;
  int BannerActive = 0;
  int RewardedActive = 1;
  // The ad service's application key. Configuration, never built into the game; the simulated service needs none.
  std::string AdsAppKey;  // "AdsAppKey"
  int RewardPerLevel = 250;
  int ExtraRoadCost = 250;
  int ExtraLightCost = 250;
  int ExtraCrossWalkCost = 250;
  int ExtraTimeCost = 250;
  int SpeedUpCost = 250;
  int BuyTimeCost = 250;  // not remote
  int InterLocation = 1;
  float StartHappinessDelayTime = 10;
  float SwitchHappinessDelayTime = 15;
  // Happiness thresholds; each is set by the key of its own name.
  int AngerPercentage1_Set1 = 2, AngerPercentage2_Set1 = 10, AngerPercentage3_Set1 = 20, AngerPercentage4_Set1 = 30,
      AngerPercentage5_Set1 = 100;
  int HappinessDelta1_Set1 = 6, HappinessDelta2_Set1 = 2, HappinessDelta3_Set1 = 0, HappinessDelta4_Set1 = -1,
      HappinessDelta5_Set1 = -2;
  int AngerPercentage1_Set2 = 2, AngerPercentage2_Set2 = 10, AngerPercentage3_Set2 = 20, AngerPercentage4_Set2 = 30,
      AngerPercentage5_Set2 = 100;
  int HappinessDelta1_Set2 = 30, HappinessDelta2_Set2 = 10, HappinessDelta3_Set2 = 0, HappinessDelta4_Set2 = -1,
      HappinessDelta5_Set2 = -2;

  void SetAll();
  void SetLevelSettings();
  // "Set1" or "Set2"; any other set name reads nothing.
  void SetHappinessSettings(std::string_view setType);
  void SetAdsSettings();
  void CurrencySettings();

  int GetInt(std::string_view key, int _default) { return RC->GetInt(key, _default); }
  float GetFloat(std::string_view key, float _default) { return RC->GetFloat(key, _default); }
  std::string GetString(std::string_view key, std::string _default) { return RC->Get(key, std::move(_default)); }

  // Replaces LevelsInformation with the rows of LevelRemoteSettings in document order. A table text that cannot be
  // read (or has no rows) is reported in `log` and the built-in table is used instead.
  void RefreshLevelsInformation(engine::Log& log);

  AdSettings AdPolicySettings() const {
    return {InterstitialStartLevel, InterstitialCountDown, BannerActive, RewardedActive, AdsAppKey};
  }
};

// Builds the game session's configuration object from the engine's remote configuration service when created
// (a later one replaces it).
class RemoteConnect : public engine::ComponentOf<RemoteConnect> {
 public:
  void onCreate() override;
};

}  // namespace jamless
