/*
 * Copies the remote configuration into plain fields and turns the level table text into rows. The
 * constructor starts from built-in values and runs SetAll, whose setters each overwrite one group
 * of fields with the service's answers. The level table arrives as text only: LevelsInformation
 * stays empty until RefreshLevelsInformation parses it. RemoteConnect ties this to the engine by
 * putting a newly built object into the game session.
 */
#include "game/config/remote_config_manager.h"

#include <array>
#include <optional>
#include <utility>

#include "engine/services/log.h"
#include "game/config/builtin_data.h"
#include "game/session/game_session.h"

namespace jamless {

namespace {

using Threshold = int RemoteConfigManager::*;

// One row joins a key stem to its field in each set, so a single loop serves both sets.
struct ThresholdMembers {
  std::string_view stem;
  Threshold set1, set2;
};

// The size is written out, so a new threshold needs it raised along with its row. A size above the
// row count would leave null member pointers for SetHappinessSettings to follow.
constexpr std::array<ThresholdMembers, 10> kThresholds = {{
    {"AngerPercentage1", &RemoteConfigManager::AngerPercentage1_Set1, &RemoteConfigManager::AngerPercentage1_Set2},
    {"AngerPercentage2", &RemoteConfigManager::AngerPercentage2_Set1, &RemoteConfigManager::AngerPercentage2_Set2},
    {"AngerPercentage3", &RemoteConfigManager::AngerPercentage3_Set1, &RemoteConfigManager::AngerPercentage3_Set2},
    {"AngerPercentage4", &RemoteConfigManager::AngerPercentage4_Set1, &RemoteConfigManager::AngerPercentage4_Set2},
    {"AngerPercentage5", &RemoteConfigManager::AngerPercentage5_Set1, &RemoteConfigManager::AngerPercentage5_Set2},
    {"HappinessDelta1", &RemoteConfigManager::HappinessDelta1_Set1, &RemoteConfigManager::HappinessDelta1_Set2},
    {"HappinessDelta2", &RemoteConfigManager::HappinessDelta2_Set1, &RemoteConfigManager::HappinessDelta2_Set2},
    {"HappinessDelta3", &RemoteConfigManager::HappinessDelta3_Set1, &RemoteConfigManager::HappinessDelta3_Set2},
    {"HappinessDelta4", &RemoteConfigManager::HappinessDelta4_Set1, &RemoteConfigManager::HappinessDelta4_Set2},
    {"HappinessDelta5", &RemoteConfigManager::HappinessDelta5_Set1, &RemoteConfigManager::HappinessDelta5_Set2},
}};

}  // namespace

// Members are initialised in the order the class declares them, so each default must stay declared
// before the field copied from it. The service is kept by pointer and must outlive this object for
// later reads.
RemoteConfigManager::RemoteConfigManager(RemoteConfig& rc)
    : RC(&rc),
      DefaultLevelPattern(builtin::kLevelOrder),
      RemoteLevelPattern(DefaultLevelPattern),
      DefaultLevelRemoteSettings(builtin::kLevelTable),
      LevelRemoteSettings(DefaultLevelRemoteSettings) {
  SetAll();
}

// The groups share no field, so their order is free.
void RemoteConfigManager::SetAll() {
  SetLevelSettings();
  SetHappinessSettings("Set1");
  SetHappinessSettings("Set2");
  SetAdsSettings();
  CurrencySettings();
}

void RemoteConfigManager::SetLevelSettings() {
  RemoteLevelPattern = RC->Get("LevelOrderV114", RemoteLevelPattern);
  LevelRemoteSettings = RC->Get("LevelRemoteSettings", LevelRemoteSettings);
  isRemoteLevelSettingsActive = RC->GetInt("isRemoteLevelSettingsActive", isRemoteLevelSettingsActive);
  IsRatingShow = RC->GetInt("IsRatingShow", IsRatingShow);
  RemoteZoomEnabled = RC->GetInt("remoteZoomEnabled", RemoteZoomEnabled);
  RemoteStopMaxTime = RC->GetFloat("RemoteStopMaxTime", RemoteStopMaxTime);
  RemoteStopResetMaxTime = RC->GetFloat("RemoteStopResetMaxTime", RemoteStopResetMaxTime);
  StartHappinessDelayTime = RC->GetFloat("StartHappinessDelayTime", StartHappinessDelayTime);
  SwitchHappinessDelayTime = RC->GetFloat("SwitchHappinessDelayTime", SwitchHappinessDelayTime);
}

void RemoteConfigManager::SetHappinessSettings(std::string_view setType) {
  const bool first = setType == "Set1";
  // Without this return an unknown name would count as "not first" and fill the Set2 fields.
  if (!first && setType != "Set2") return;
  for (const ThresholdMembers& t : kThresholds) {
    // The reference makes one field both fallback and target: "AngerPercentage1" with "Set1" asks
    // for "AngerPercentage1_Set1" and, with no remote value, keeps 2.
    int& field = this->*(first ? t.set1 : t.set2);
    field = RC->GetInt(std::string(t.stem) + "_" + std::string(setType), field);
  }
}

void RemoteConfigManager::SetAdsSettings() {
  InterstitialStartLevel = RC->GetInt("InterstitialStartLevel", InterstitialStartLevel);
  InterstitialCountDown = RC->GetFloat("InterstitialCountDown", InterstitialCountDown);
  InterstitialActive = RC->GetInt("InterstitialActive", InterstitialActive);
  BannerActive = RC->GetInt("BannerActive", BannerActive);
  RewardedActive = RC->GetInt("RewardedActive", RewardedActive);
  AdsAppKey = RC->Get("AdsAppKey", AdsAppKey);
}

void RemoteConfigManager::CurrencySettings() {
  RewardPerLevel = RC->GetInt("RewardPerLevel", RewardPerLevel);
  ExtraRoadCost = RC->GetInt("ExtraRoadCost", ExtraRoadCost);
  ExtraLightCost = RC->GetInt("ExtraLightCost", ExtraLightCost);
  ExtraCrossWalkCost = RC->GetInt("ExtraCrossWalkCost", ExtraCrossWalkCost);
  ExtraTimeCost = RC->GetInt("ExtraTimeCost", ExtraTimeCost);
  SpeedUpCost = RC->GetInt("SpeedUpCost", SpeedUpCost);
  InterLocation = RC->GetInt("InterLocation", InterLocation);
}

void RemoteConfigManager::RefreshLevelsInformation(engine::Log& log) {
  std::string problem;
  std::optional<LevelTable> table = GetJsonLevelArray(LevelRemoteSettings, &problem);
  if (!table) {
    log.line("Level table unreadable (" + problem + "); using the built-in level table.");
    table = GetJsonLevelArray(DefaultLevelRemoteSettings);
  }
  // Cleared even when neither text could be parsed, so rows from an earlier call do not linger.
  LevelsInformation.clear();
  if (table) {
    // The row's number is dropped; only its position in the text decides its index here.
    for (auto& [number, row] : *table) LevelsInformation.push_back(std::move(row));
  }
}

void RemoteConnect::onCreate() {
  GameSession::Of(*engine()).configuration = std::make_shared<RemoteConfigManager>(RemoteConfig::Of(*engine()));
}

}  // namespace jamless
