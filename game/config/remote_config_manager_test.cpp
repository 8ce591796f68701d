/*
 * Checks how the configuration object takes its values from the remote service and how it becomes
 * part of the game session. Most tests load JSON into a service first and build the manager
 * afterwards, because the constructor does the reading. Expected values are mostly written out as
 * literals, so a changed default shows up here. The level table tests also check the log, which
 * tells a silent success from a fallback.
 */
#include "game/config/remote_config_manager.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/services/log.h"
#include "game/config/builtin_data.h"
#include "game/session/game_session.h"

namespace jamless {
namespace {

TEST(RemoteConfigManager, WithoutRemoteValuesHoldsTheBuiltInDefaults) {
  RemoteConfig service;
  const RemoteConfigManager m(service);
  EXPECT_EQ(m.RC, &service);
  // The order is spelled out instead of compared with the built-in constant, so an edit to that
  // constant fails here. It names 38 levels, fewer than the 48 rows of the built-in table.
  EXPECT_EQ(m.DefaultLevelPattern,
            "L1/L2/L3/L4/L5/L6/L8/L19/L26/L11/L28/L16/L10/L13/L25/L39/L41/L44/L45/L12/L14/L21/L24/L31/L34/L37/L15/"
            "L32/L20/L47/L40/L30/L46/L48/L35/L36/L43/L18");
  EXPECT_EQ(m.RemoteLevelPattern, m.DefaultLevelPattern);
  EXPECT_EQ(m.DefaultLevelRemoteSettings, builtin::kLevelTable);
  EXPECT_EQ(m.LevelRemoteSettings, m.DefaultLevelRemoteSettings);
  EXPECT_TRUE(m.LevelsInformation.empty());  // rebuilt at each level start
  // Each value travels with its name so that a failure in the loop says which field is wrong.
  const std::pair<const char*, int> ints[] = {
      {"isRemoteLevelSettingsActive", m.isRemoteLevelSettingsActive},
      {"RemoteZoomEnabled", m.RemoteZoomEnabled},
      {"IsRatingShow", m.IsRatingShow},
      {"InterstitialStartLevel", m.InterstitialStartLevel},
      {"InterstitialActive", m.InterstitialActive},
      {"BannerActive", m.BannerActive},
      {"RewardedActive", m.RewardedActive},
      {"RewardPerLevel", m.RewardPerLevel},
      {"ExtraRoadCost", m.ExtraRoadCost},
      {"ExtraLightCost", m.ExtraLightCost},
      {"ExtraCrossWalkCost", m.ExtraCrossWalkCost},
      {"ExtraTimeCost", m.ExtraTimeCost},
      {"SpeedUpCost", m.SpeedUpCost},
      {"BuyTimeCost", m.BuyTimeCost},
      {"InterLocation", m.InterLocation},
  };
  // Matched to the list above by position: index 3 is InterstitialStartLevel with 2, index 5 is
  // BannerActive with 0. The loop runs over the length of the first list, so both must grow
  // together.
  const int expectedInts[] = {1, 1, 1, 2, 1, 0, 1, 250, 250, 250, 250, 250, 250, 250, 1};
  for (std::size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(ints[i].second, expectedInts[i]) << ints[i].first;
  EXPECT_EQ(m.RemoteStopMaxTime, 3.0f);
  EXPECT_EQ(m.RemoteStopResetMaxTime, 1.0f);
  EXPECT_EQ(m.InterstitialCountDown, 30.0f);
  EXPECT_EQ(m.StartHappinessDelayTime, 10.0f);
  EXPECT_EQ(m.SwitchHappinessDelayTime, 15.0f);
  // Set1 comes before Set2, each with five percentages and then five deltas. The sets differ only
  // in the first two deltas, 6 and 2 against 30 and 10.
  const std::vector<int> thresholds = {
      m.AngerPercentage1_Set1, m.AngerPercentage2_Set1, m.AngerPercentage3_Set1, m.AngerPercentage4_Set1,
      m.AngerPercentage5_Set1, m.HappinessDelta1_Set1,  m.HappinessDelta2_Set1,  m.HappinessDelta3_Set1,
      m.HappinessDelta4_Set1,  m.HappinessDelta5_Set1,  m.AngerPercentage1_Set2, m.AngerPercentage2_Set2,
      m.AngerPercentage3_Set2, m.AngerPercentage4_Set2, m.AngerPercentage5_Set2, m.HappinessDelta1_Set2,
      m.HappinessDelta2_Set2,  m.HappinessDelta3_Set2,  m.HappinessDelta4_Set2,  m.HappinessDelta5_Set2};
  EXPECT_EQ(thresholds, (std::vector<int>{2, 10, 20, 30, 100, 6, 2, 0, -1, -2, 2, 10, 20, 30, 100, 30, 10, 0, -1, -2}));
}

TEST(RemoteConfigManager, ReadsEachRemoteKeyIntoItsField) {
  engine::Log log;
  RemoteConfig service;
  // Every value differs from its field's default, so a key that was not read cannot pass by
  // falling back.
  service.Load(R"({"LevelOrderV114": "L2/L1", "remoteZoomEnabled": 0, "RemoteStopMaxTime": 4.5,
                   "InterstitialCountDown": 12, "BannerActive": 1, "InterLocation": 2,
                   "AngerPercentage1_Set1": 5, "HappinessDelta3_Set2": -3, "BuyTimeCost": 1,
                   "AdsAppKey": "key-from-settings"})",
               "test", log);
  const RemoteConfigManager m(service);
  EXPECT_EQ(SplitPattern(m.RemoteLevelPattern), (std::vector<std::string>{"L2", "L1"}));
  EXPECT_EQ(m.DefaultLevelPattern.substr(0, 9), "L1/L2/L3/");
  EXPECT_EQ(m.RemoteZoomEnabled, 0);
  EXPECT_EQ(m.RemoteStopMaxTime, 4.5f);
  EXPECT_EQ(m.InterstitialCountDown, 12.0f);
  EXPECT_EQ(m.BannerActive, 1);
  EXPECT_EQ(m.InterLocation, 2);
  const AdSettings ads = m.AdPolicySettings();
  EXPECT_EQ(ads.interstitialCountDown, 12.0f);
  EXPECT_EQ(ads.bannerActive, 1);
  EXPECT_EQ(ads.appKey, "key-from-settings");
  EXPECT_EQ(m.AngerPercentage1_Set1, 5);
  // Only one set of each threshold is given remotely. The other must keep its default, which would
  // catch swapped Set1 and Set2 members in the key table.
  EXPECT_EQ(m.AngerPercentage1_Set2, 2);
  EXPECT_EQ(m.HappinessDelta3_Set2, -3);
  EXPECT_EQ(m.HappinessDelta3_Set1, 0);
  EXPECT_EQ(m.BuyTimeCost, 250);  // not a remote value
  EXPECT_TRUE(log.lines().empty());
}

TEST(RemoteConfigManager, OnlyTheTwoThresholdSetsAreRead) {
  engine::Log log;
  RemoteConfig service;
  service.Load(R"({"AngerPercentage1_Set3": 7, "HappinessDelta1_Set1": 9})", "test", log);
  RemoteConfigManager m(service);
  // Overwrites the 9 read at construction, so that any new read of the key becomes visible.
  m.HappinessDelta1_Set1 = 1;
  m.SetHappinessSettings("Set3");
  EXPECT_EQ(m.HappinessDelta1_Set1, 1);
  // The 7 stored under the Set3 key must not reach a Set1 field.
  EXPECT_EQ(m.AngerPercentage1_Set1, 2);
  // The service still holds 9, which wins over the current 1 passed as the fallback.
  m.SetHappinessSettings("Set1");
  EXPECT_EQ(m.HappinessDelta1_Set1, 9);
}

TEST(RemoteConfigManager, LevelsInformationFallsBackToTheBuiltInTable) {
  engine::Log log;
  RemoteConfig service;
  RemoteConfigManager defaults(service);
  defaults.RefreshLevelsInformation(log);
  ASSERT_EQ(defaults.LevelsInformation.size(), 48u);
  EXPECT_EQ(defaults.LevelsInformation[0].LevelName, "L1");

  // The table is a JSON text inside a JSON string, hence the escaped quotes. Key "2" stands before
  // "1" so that document order and numeric order give different results.
  service.Load(R"({"LevelRemoteSettings": "{\"2\": {\"LevelName\": \"L2\"}, \"1\": {\"LevelName\": \"L1\"}}"})", "test",
               log);
  // A new manager is needed because the first one copied its table text before this load.
  RemoteConfigManager remote(service);
  remote.RefreshLevelsInformation(log);
  ASSERT_EQ(remote.LevelsInformation.size(), 2u);
  EXPECT_EQ(remote.LevelsInformation[0].LevelName, "L2");
  EXPECT_TRUE(log.lines().empty());

  // The first text is valid JSON but an array instead of an object; the second is an object
  // without rows. Both must lead to the built-in table.
  for (const char* broken : {R"({"LevelRemoteSettings": "[1, 2]"})", R"({"LevelRemoteSettings": "{}"})"}) {
    // Emptied for each case, so the count of one line below belongs to this refresh alone.
    log.clear();
    service.Load(broken, "test", log);
    RemoteConfigManager m(service);
    m.RefreshLevelsInformation(log);
    EXPECT_EQ(m.LevelsInformation, defaults.LevelsInformation) << broken;
    ASSERT_EQ(log.lines().size(), 1u) << broken;
    EXPECT_TRUE(log.contains("using the built-in level table")) << log.lines()[0];
  }
}

TEST(RemoteConnect, PublishesANewConfigurationFromItsEnginesServiceEachTimeItIsCreated) {
  engine::Engine engine;
  engine.createObject("first").addComponent<RemoteConnect>();
  // Holding this pointer keeps the first object alive, so the second cannot be allocated at the
  // same address and the final inequality is reliable.
  const std::shared_ptr<RemoteConfigManager> built = GameSession::Of(engine).configuration;
  ASSERT_TRUE(built);
  EXPECT_EQ(built->RC, &RemoteConfig::Of(engine));
  engine.createObject("second").addComponent<RemoteConnect>();
  EXPECT_NE(GameSession::Of(engine).configuration, built);
}

}  // namespace
}  // namespace jamless
