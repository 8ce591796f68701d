/*
 * Tests the index arithmetic on its own and the whole level start through a real engine scene. The
 * fixture owns 48 small templates with their data and registers a scene that builds a level
 * manager over them; start() installs a configuration and a stored level, loads that scene and
 * returns the manager. The tests then look at the instantiated objects, the level data, the shared
 * variables, the log and the recorded events. The level data lives as long as the fixture, so what
 * one start writes into it is still there at the next start of the same test.
 */
#include "game/levels/level_manager.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/engine.h"
#include "engine/services/log.h"
#include "game/junctions/junction.h"
#include "game/config/builtin_data.h"
#include "game/levels/level_builder.h"
#include "game/config/remote_config_manager.h"
#include "game/config/save_load.h"
#include "game/roads/spawn_point_name.h"
#include "game/services/publisher_events.h"
#include "game/session/game_session.h"
#include "game/traffic/initial_traffic_creator.h"
#include "game/traffic/spawn_point_controller.h"

namespace jamless {
namespace {

// A level template with what a row is written into: junctions " J2 " (four-way) and "J7" (three-way), the spawn
// point A with a spawner and the destination E.
std::unique_ptr<engine::Template> SmallLevel(const std::string& name) {
  auto level = std::make_unique<engine::Template>(name);
  engine::GameObject& root = level->root();
  auto& j2 = root.createChild("J2").addComponent<Junction>();
  // The padded component name checks the trimming, while the object itself is called plain "J2" so
  // that engine.find can reach it.
  j2.name = " J2 ";
  j2.junctionType = Junction::JunctionType::fourJunction;
  j2.gatePattern = {"4"};
  // The type is left at its default, which the interval checks below expect to be the three-way
  // one.
  auto& j7 = root.createChild("J7").addComponent<Junction>();
  j7.name = "J7";
  j7.gatePattern = {"3"};
  engine::GameObject& a = root.createChild("A");
  a.addComponent<SpawnPointName>().letter = "A";
  a.addComponent<SpawnPointController>().pattern = {"E5"};
  engine::GameObject& e = root.createChild("E");
  // E gets a spawner as well, so that an unchanged pattern shows the row passing it over and not
  // merely a missing component.
  e.addComponent<SpawnPointName>().letter = "E";
  e.addComponent<SpawnPointController>().pattern = {"A5"};
  return level;
}

// The row of L1 as tests write it; every other level has no row.
constexpr std::string_view kTable = R"({"1": {"LevelName": " L1 ", "Roads": 2.9, "Lights": 3, "Crosswalks": 1,
    "InitialTimeScale": 2.5, "Junction3Min": 0.5, "Junction3Max": 0.75, "Junction4Min": 1.5, "Junction4Max": 2,
    "J2": "1/2/2", "SpawnerA_Pattern": "E20/end/E30", "SpawnerA_LoopDelayMin": 0.25, "SpawnerA_LoopDelayMax": 1,
    "SpawnerA_SpawnDistanceMin": 20.9, "SpawnerA_SpawnDistanceMax": 45.5}})";

// Fixture for the tests that load the level scene.
class LevelActivation : public ::testing::Test {
 protected:
  LevelActivation() {
    // The built-in order must find all its names among L1 to L48: a name without a template would
    // be skipped, and the expected indices would no longer fit the list.
    for (int n = 1; n <= 48; ++n) {
      const std::string name = "L" + std::to_string(n);
      levels.push_back({name, SmallLevel(name), LevelData{}});
    }
    SaveLoad::Open(engine);
    // The builder runs at each loadScene, so every start gets a new manager with an empty playable
    // list.
    engine.registerScene("GameScene", [this](engine::Engine& e) {
      engine::GameObject& object = e.createObject("LevelManager");
      auto& manager = object.addComponent<LevelManager>();
      manager.levelParent = object.createChild("Levels").transform();
      // The catalogue keeps the addresses of elements of `levels`, so that vector must not grow
      // once a scene has been loaded.
      for (LevelTemplate& level : levels) manager.catalogue.push_back({&level.data, level.prefab.get(), level.name});
      // Binds the manager's shared values to the fixture's variables, where the tests read what
      // was published.
      manager.sharedLevelNumber = SharedValue<int>::Shared(levelNumber);
      manager.sharedLevelIndex = SharedValue<int>::Shared(levelIndex);
      engine::GameObject& panel = e.createObject("BottomPanel");
      // The x of 540 is there to show that placing the panel changes the height only.
      panel.transform().setPosition({540, 0, 0});
      manager.bottomPanel = &panel.addComponent<engine::RectTransform>();
      e.createObject("InitialTrafficCreator").addComponent<InitialTrafficCreator>();
    });
  }
  // Starts the level scene with `overrides` as the remote configuration and `level` as the stored level.
  LevelManager& start(int level, const std::string& overrides = "{}") {
    // Configuration and stored level have to be in place before the scene loads, because the
    // manager reads both while it is created.
    service.Load(overrides, "test", engine.log());
    GameSession::Of(engine).configuration = std::make_shared<RemoteConfigManager>(service);
    SaveLoad::Save(SaveKeys::_level.Key, level);
    engine.loadScene("GameScene");
    return *GameSession::Of(engine).levelManager;
  }
  // Relies on the template being instantiated as the first child of levelParent and carrying the
  // template's name.
  std::string playedTemplate() const {
    return GameSession::Of(engine).levelManager->levelParent->child(0)->gameObject().name();
  }
  // The table travels as a JSON string inside the JSON configuration, so dump() supplies the
  // quotes and escapes. `more` is pasted in behind it and must begin with a comma.
  static std::string withTable(const std::string& more = "") {
    return R"({"LevelRemoteSettings": )" + nlohmann::json(std::string(kTable)).dump() + more + "}";
  }
  const LevelData& dataOf(const std::string& name) const { return FindLevelTemplate(levels, name)->data; }
  // The limit held by the traffic creator shows which warm-up time the manager passed on.
  float warmUp() const { return engine.findFirst<InitialTrafficCreator>()->realSecondsLimit; }

  engine::Engine engine;
  RemoteConfig service;
  std::vector<LevelTemplate> levels;
  IntVariable levelNumber{1};
  IntVariable levelIndex{0};
};

TEST(LevelIndex, PlaysTheListInOrderThenGoesRoundFromIndexTen) {
  struct Case {
    int level, count;
    std::optional<int> index;
  };
  // The pair 66 and 67 of 38 marks the end of the first repeat round: 75 % 38 = 37, then 76 % 38 =
  // 0. With 11 levels only index 10 is left for that round, so level 12 repeats level 11.
  const Case cases[] = {{1, 38, 0}, {38, 38, 37}, {39, 38, 10}, {66, 38, 37}, {67, 38, 0}, {1, 1, 0},
                        {2, 1, 0},  {50, 1, 0},   {11, 11, 10}, {12, 11, 10}, {1, 0, {}}};
  for (const Case& c : cases) EXPECT_EQ(LevelIndexFor(c.level, c.count), c.index) << c.level << " of " << c.count;
}

TEST(LevelIndex, StaysInTheListUpToTheIntLimitAndHasNoneBelowLevelOne) {
  constexpr int kTop = std::numeric_limits<int>::max();
  // The 9LL makes the expected sum 64 bits wide as well; in int it would overflow.
  EXPECT_EQ(LevelIndexFor(kTop, 38), static_cast<int>((kTop + 9LL) % 38));
  EXPECT_EQ(LevelIndexFor(kTop, 1), 0);
  // Here the sum is exactly the largest int, the last one that would still fit.
  EXPECT_EQ(LevelIndexFor(kTop - 9, 7), static_cast<int>(kTop % 7));
  for (int level : {0, -5, std::numeric_limits<int>::min()}) EXPECT_EQ(LevelIndexFor(level, 38), std::nullopt);
}

TEST_F(LevelActivation, AStoredLevelOutOfRangePlaysTheNearestPlayableOne) {
  const std::vector<std::string> order = SplitPattern(builtin::kLevelOrder);
  // Numbers above the range are lowered to kMaxLevel, zero and negative ones raised to 1.
  const std::pair<int, int> cases[] = {{std::numeric_limits<int>::max(), SaveKeys::kMaxLevel}, {0, 1}, {-5, 1}};
  for (const auto& [stored, played] : cases) {
    // Without clearing, a line logged by an earlier case could satisfy the check.
    engine.log().clear();
    const LevelManager& manager = start(stored);
    EXPECT_EQ(manager.levelNumber, played) << stored;
    EXPECT_EQ(playedTemplate(), order[static_cast<std::size_t>(*LevelIndexFor(played, int(order.size())))]);
    EXPECT_TRUE(engine.log().contains("The stored level " + std::to_string(stored) + " has no level to play; level " +
                                      std::to_string(played) + " plays instead."))
        << stored;
  }
}

TEST_F(LevelActivation, StoredLevelPicksTheEntryOfTheDefaultOrder) {
  const std::vector<std::string> order = SplitPattern(builtin::kLevelOrder);
  const int n = static_cast<int>(order.size());
  struct Case {
    int level;
    int index;
  };
  // One past the end gives (n + 1 + 9) % n, which equals 10 % n for any list length.
  for (const Case& c : {Case{1, 0}, Case{n, n - 1}, Case{n + 1, 10 % n}}) {
    const LevelManager& manager = start(c.level);
    EXPECT_EQ(manager.levelIndex, c.index) << c.level;
    EXPECT_EQ(playedTemplate(), order[static_cast<std::size_t>(c.index)]) << c.level;
    EXPECT_EQ(levelNumber.Value(), c.level);
    EXPECT_EQ(levelIndex.Value(), c.index);
  }
}

// With a single entry every remainder is 0, so the one template plays both in order and on each
// repeat.
TEST_F(LevelActivation, AOneEntryOrderPlaysItsLevelForEveryNumber) {
  for (int level : {1, 2, 39, 500}) {
    start(level, R"({"LevelOrderV114": "L7"})");
    EXPECT_EQ(playedTemplate(), "L7") << level;
  }
}

TEST_F(LevelActivation, AnOrderWithoutTemplatesFallsBackToTheBuiltInOrder) {
  // Covers an order with no usable text and one whose names are all missing from the catalogue.
  for (const char* order : {"", "L99/nothing"}) {
    engine.log().clear();
    start(2, std::string(R"({"LevelOrderV114": ")") + order + "\"}");
    // Level 2 takes index 1, so this expects L2 as the second name of the built-in order.
    EXPECT_EQ(playedTemplate(), "L2") << order;
    EXPECT_TRUE(engine.log().contains("playing the built-in order")) << order;
  }
}

TEST_F(LevelActivation, NamesWithoutATemplateAreSkippedInOneLogLine) {
  // Two of the eight names have templates. The other six are counted in the message, but only the
  // first five are spelled out before the dots.
  start(1, R"({"LevelOrderV114": "L3/L99/L2/x1/x2/x3/x4/x5"})");
  EXPECT_EQ(GameSession::Of(engine).levelManager->playableLevels.size(), 2u);
  EXPECT_EQ(playedTemplate(), "L3");
  EXPECT_TRUE(engine.log().contains(
      "The level order names 6 level(s) without a template, which are skipped: \"L99\", \"x1\", \"x2\", \"x3\", "
      "\"x4\", ..."));
}

TEST_F(LevelActivation, TheRowIsAppliedOnlyWhileRemoteLevelSettingsAreActive) {
  // The inactive case must come first: the second start writes the counts into L1's data, which is
  // not reset in between, and the default of 1 checked here would be gone.
  start(1, withTable(R"(, "LevelOrderV114": "L1", "isRemoteLevelSettingsActive": 0)"));
  EXPECT_TRUE(GameSession::Of(engine).levelManager->hasTableRow);  // the row exists, but stays unused
  EXPECT_EQ(warmUp(), 1.0f);
  EXPECT_EQ(dataOf("L1").roadDrawCount, 1);
  EXPECT_EQ(engine.find("J2")->getComponent<Junction>()->gatePattern, std::vector<std::string>{"4"});

  // Leaving the switch out of the configuration leaves the row settings active. The row calls the
  // level " L1 ", so finding it also shows that blanks around the name are ignored.
  start(1, withTable(R"(, "LevelOrderV114": "L1")"));
  EXPECT_TRUE(GameSession::Of(engine).levelManager->hasTableRow);
  EXPECT_EQ(warmUp(), 2.5f);
  const LevelData& data = dataOf("L1");
  EXPECT_EQ(data.roadDrawCount, 2);  // 2.9 truncated
  EXPECT_EQ(data.trafficLightCount, 3);
  EXPECT_EQ(data.crossWalkCount, 1);
}

TEST_F(LevelActivation, ALevelWithoutARowWarmsUpForOneSecondOnItsOwnSettings) {
  // The table is loaded and active but describes L1 only, so L2 must keep what its template
  // carries.
  start(1, withTable(R"(, "LevelOrderV114": "L2")"));
  EXPECT_FALSE(GameSession::Of(engine).levelManager->hasTableRow);
  EXPECT_EQ(warmUp(), 1.0f);
  EXPECT_EQ(engine.find("A")->getComponent<SpawnPointController>()->pattern, std::vector<std::string>{"E5"});
}

TEST_F(LevelActivation, TheRowReachesJunctionsByTrimmedNameAndSpawnersByLetter) {
  start(1, withTable(R"(, "LevelOrderV114": "L1")"));
  const auto* j2 = engine.find("J2")->getComponent<Junction>();
  // The four-way J2 gets both its pattern and the Junction4 interval from the row.
  EXPECT_EQ(j2->gatePattern, (std::vector<std::string>{"1", "2", "2"}));
  EXPECT_EQ(j2->releaseIntervalMin, 1.5f);
  EXPECT_EQ(j2->releaseIntervalMax, 2.0f);
  const auto* j7 = engine.find("J7")->getComponent<Junction>();
  EXPECT_EQ(j7->gatePattern, std::vector<std::string>{"3"});  // no row member names J7
  // The interval goes by type alone, so J7 receives the Junction3 values although its pattern
  // stays untouched.
  EXPECT_EQ(j7->releaseIntervalMin, 0.5f);
  EXPECT_EQ(j7->releaseIntervalMax, 0.75f);

  const auto* a = engine.find("A")->getComponent<SpawnPointController>();
  // The text is split at the slashes, and "end" stays an entry like the others.
  EXPECT_EQ(a->pattern, (std::vector<std::string>{"E20", "end", "E30"}));
  EXPECT_EQ(a->loopDelayMinSeconds, 0.25f);
  EXPECT_EQ(a->loopDelayMaxSeconds, 1.0f);
  // Both distances are cut and not rounded: 20.9 gives 20 and 45.5 gives 45.
  EXPECT_EQ(a->spacingMin, 20);
  EXPECT_EQ(a->spacingMax, 45);
  // E is a destination the table has no members for.
  EXPECT_EQ(engine.find("E")->getComponent<SpawnPointController>()->pattern, std::vector<std::string>{"A5"});
}

TEST_F(LevelActivation, TheBottomPanelRestsOnTheScreensBottomOrAboveTheBanner) {
  struct Case {
    const char* overrides;
    float y;
  };
  // The value 2 shows that only 1 raises the panel, not just any number other than zero.
  for (const Case& c : {Case{"{}", 0}, Case{R"({"BannerActive": 1})", 181}, Case{R"({"BannerActive": 2})", 0}}) {
    const LevelManager& manager = start(1, c.overrides);
    EXPECT_EQ(manager.bottomPanel->transform().position(), glm::vec3(540, c.y, 0)) << c.overrides;
  }
}

TEST_F(LevelActivation, MilestoneLevelsSendTheirAttributionToken) {
  struct Case {
    int level;
    std::vector<PublisherEvent> events;
  };
  // Level 21 stands for the ordinary levels, which must send nothing at all.
  const Case cases[] = {{20, {{"attribution", "mnvsel", {}, {}}}},
                        {21, {}},
                        {10, {{"attribution", "h2ga9e", {}, {}}}},
                        {50, {{"attribution", "4w3n5j", {}, {}}}}};
  for (const Case& c : cases) {
    // Events pile up over the starts, so each case compares only those added after this count. The
    // whole tail is compared, which makes an extra event fail the test too.
    const std::size_t before = PublisherEvents::Of(engine).events().size();
    start(c.level);
    const std::vector<PublisherEvent>& all = PublisherEvents::Of(engine).events();
    EXPECT_EQ(std::vector<PublisherEvent>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.events)
        << c.level;
  }
}

TEST_F(LevelActivation, TheCameraTakesTheLevelLimitsAndItsSwitchesOnlyWithZoomEnabled) {
  // The first template is L1, the level that the order below selects. Its data is changed in
  // place, and the catalogue points at this same object.
  LevelData& data = levels.front().data;
  data.min_height = 120;
  data.max_x_range = {-30, 30};
  data.isZoomActivate = true;
  data.isCameraMovementActivate = true;
  // With zoom off the limits must still arrive, while both switches stay false even though the
  // level sets them.
  for (int zoom : {1, 0}) {
    const LevelManager& manager =
        start(1, R"({"LevelOrderV114": "L1", "remoteZoomEnabled": )" + std::to_string(zoom) + "}");
    const LevelManager::LevelHandOver handOver = manager.HandOverToBuildingTool();
    // Compares addresses: the tool must get the catalogue's own data and not a copy.
    EXPECT_EQ(handOver.selectedLevel, &data);
    EXPECT_EQ(handOver.camera.minHeight, 120);
    EXPECT_EQ(handOver.camera.maxXRange, glm::vec2(-30, 30));
    EXPECT_EQ(handOver.camera.enabled, zoom == 1);
    EXPECT_EQ(handOver.camera.isZoomInActivated, zoom == 1);
    EXPECT_EQ(handOver.camera.isMovementActivated, zoom == 1);
  }
}

}  // namespace
}  // namespace jamless
