#include "game/building/build_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/services/preferences.h"
#include "engine/ui/widgets.h"
#include "game/building/build_site.h"
#include "game/building/road_drawing_tool.h"
#include "game/config/builtin_data.h"
#include "game/config/level_table.h"
#include "game/junctions/cross_walk.h"
#include "game/junctions/pedestrian.h"
#include "game/junctions/traffic_light.h"
#include "game/levels/wallet.h"
#include "game/roads/layers.h"
#include "game/scenes/install_game.h"
#include "game/scenes/taps_for_tests.h"
#include "game/scenes/without_tutorials_for_tests.h"
#include "game/services/ad_service.h"
#include "game/services/publisher_events.h"
#include "game/session/game_session.h"
#include "game/traffic/car.h"
#include "game/traffic/initial_traffic_creator.h"

namespace jamless {
namespace {

constexpr float kFrame = 1.0f / 64.0f;

// A level in play on a phone screen, built on through the bar's buttons and taps on the map; without its tutorial,
// which holds the tools until it is done.
class LevelInPlay {
 public:
  explicit LevelInPlay(int level, int money = 0) {
    engine.input().setScreen(1080, 1920);
    game = InstallGame(engine, {.level = level});
    LeaveOutTutorials(*game);
    engine.preferences().setInt(Wallet::kMoneyKey, money);
    engine.advance(kFrame);
    const auto* creator = engine.findFirst<InitialTrafficCreator>();
    while (creator->realSecondsLimit - creator->realSecondsElapsed > 0) engine.advance(kFrame);
    engine.find("TapToPlay")->getComponent<engine::Button>()->click();
    engine.advance(kFrame);
    // The ad service takes a moment to start.
    for (int frame = 0; frame < 200 && !GameSession::Of(engine).ads->initialized(); ++frame) engine.advance(kFrame);
  }
  // The usable button of that name, or null: a hidden offer cannot be tapped.
  engine::Button* button(const std::string& name) {
    for (engine::Button* found : engine.findAll<engine::Button>())
      if (found->gameObject().name() == name && found->usable()) return found;
    return nullptr;
  }
  void tap(const std::string& name) {
    engine::Button* found = button(name);
    ASSERT_TRUE(found) << "no usable button " << name;
    found->click();
    engine.advance(kFrame);
  }
  void tapGround(glm::vec2 ground) { TapAt(engine, GroundPixel(engine, ground), kFrame); }
  void advanceSeconds(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) engine.advance(kFrame);
  }
  std::vector<BuildSite> sites(BuildKind kind) { return SitesOf(engine, kind); }
  std::vector<TrafficLight*> lights() { return engine.findAll<TrafficLight>(); }
  // How many light sites are offered.
  long offered() {
    const std::vector<TrafficLight*> all = lights();
    return std::count_if(all.begin(), all.end(), [](const TrafficLight* light) { return light->isOffered; });
  }
  int events(const std::string& name) {
    const auto& all = PublisherEvents::Of(engine).events();
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [&](const PublisherEvent& e) { return e.name == name; }));
  }
  int money() { return engine.preferences().getInt(Wallet::kMoneyKey); }
  bool shown(const char* name) { return button(name) != nullptr; }
  BuildMenu& menu() { return *GameSession::Of(engine).buildMenu; }
  RoadDrawingTool& tool() { return *GameSession::Of(engine).roadDrawingTool; }
  SimulatedAds& ads() { return GameSession::Of(engine).ads->simulation; }

  engine::Engine engine;
  EventRecorder history{GameSession::Of(engine).events()};
  std::unique_ptr<Game> game;
};

bool placed(const PlayEvent& event) { return std::holds_alternative<LightPlaced>(event.what); }

TEST(BuildMenu, EachButtonChoosesItsModeAndOnlyThatModeOffersItsSites) {
  LevelInPlay level(2);
  EXPECT_EQ(level.menu().mode(), BuildKind::road);
  EXPECT_EQ(level.engine.find("light")->findChild("Count")->getComponent<engine::Text>()->text(), "2");
  ASSERT_EQ(level.lights().size(), 3u);
  EXPECT_EQ(level.offered(), 0);

  // A tap on a light site in road mode switches nothing on.
  level.tapGround(level.sites(BuildKind::light).front().world);
  EXPECT_FALSE(level.sites(BuildKind::light).front().on);

  level.tap("light");
  EXPECT_EQ(level.menu().mode(), BuildKind::light);
  EXPECT_EQ(level.offered(), 3);
  level.tap("road");
  EXPECT_EQ(level.menu().mode(), BuildKind::road);
  EXPECT_EQ(level.offered(), 0);
}

// Relative luminance, 0 (black) to 1 (white), as contrast is judged on a screen.
float luminance(const engine::Color& colour) { return 0.2126f * colour.r + 0.7152f * colour.g + 0.0722f * colour.b; }

TEST(BuildMenu, EachButtonsCaptionReadsOnItsFaceAndTheChosenKindStandsOut) {
  LevelInPlay level(2);
  const auto face = [&](const char* name) { return level.engine.find(name)->getComponent<engine::Image>()->color(); };
  for (const char* mode : {"road", "light"}) {
    level.tap(mode);
    for (const char* name : {"road", "light", "crosswalk"}) {
      const engine::Color caption = level.engine.find(name)->findChild("Label")->getComponent<engine::Text>()->color();
      EXPECT_GT(std::abs(luminance(caption) - luminance(face(name))), 0.4f) << name << " in " << mode << " mode";
    }
    EXPECT_NE(face(mode), face(std::string_view(mode) == "road" ? "light" : "road")) << mode;
  }
}

TEST(BuildMenu, ALightSiteTappedInLightModeSwitchesOnCyclesAndStopsCarsAtItsRed) {
  LevelInPlay level(2);
  level.tap("light");
  const BuildSite site = level.sites(BuildKind::light).front();
  level.tapGround(site.world);
  ASSERT_TRUE(level.sites(BuildKind::light).front().on);
  EXPECT_EQ(level.menu().lightsLeft(), 1);
  EXPECT_EQ(level.tool().moveCount(), 1);
  EXPECT_EQ(level.engine.find("light")->findChild("Count")->getComponent<engine::Text>()->text(), "1");
  EXPECT_TRUE(std::any_of(level.history.events().begin(), level.history.events().end(), placed));

  TrafficLight* light = level.lights().front();
  std::set<TrafficLight::State> shown;
  bool heldAtRed = false;
  for (float t = 0; t < 90 && !(heldAtRed && shown.size() >= 2); t += kFrame) {
    level.engine.advance(kFrame);
    shown.insert(light->state);
    for (const Car* car : level.engine.findAll<Car>())
      heldAtRed |= car->metPlacedLight() && car->followSpeed() == 0 && light->state == TrafficLight::State::red;
  }
  EXPECT_GE(shown.size(), 2u) << "the light never changed";
  EXPECT_TRUE(heldAtRed);
}

// The traffic's unseen markers stand near the sites: a finger on a site on the screen must reach the site itself.
TEST(BuildMenu, EverySiteOnTheScreenOfEachLevelMeetsATapOnIt) {
  const int levels = static_cast<int>(SplitPattern(builtin::kLevelOrder).size());
  for (int number = 1; number <= levels; ++number) {
    SCOPED_TRACE("level " + std::to_string(number));
    LevelInPlay level(number);
    for (const auto& [kind, tag] :
         {std::pair{BuildKind::light, "LightBuild"}, std::pair{BuildKind::crosswalk, "CrossWalk"}}) {
      const char* mode = kind == BuildKind::light ? "light" : "crosswalk";
      if (!level.shown(mode)) continue;
      level.tap(mode);
      // Without an allowance of the kind, its sites are not offered.
      if (level.menu().mode() != kind) continue;
      const engine::Camera& camera = *engine::Camera::main(level.engine);
      for (const BuildSite& site : level.sites(kind)) {
        const glm::vec2 pixel = GroundPixel(level.engine, site.world);
        // A site off the screen is reached by panning first.
        if (pixel.x < 0 || pixel.y < 0 || pixel.x > 1080 || pixel.y > 1920) continue;
        const engine::Ray ray = camera.screenPointToRay(pixel);
        engine::RaycastHit hit;
        const bool met = level.engine.physics().raycast(ray.origin, ray.direction, hit,
                                                        std::numeric_limits<float>::infinity(), kTouchableLayers);
        EXPECT_TRUE(met && hit.object && hit.object->tag() == tag)
            << mode << " site at " << site.place << " (" << site.world.x << ", " << site.world.y << ") meets "
            << (met && hit.object ? hit.object->name() : "nothing");
      }
    }
  }
}

TEST(BuildMenu, ThePopupOverAPlacedLightSetsItsGroupsGreenTimeAndTheNextTouchClosesIt) {
  LevelInPlay level(2);
  level.tap("light");
  const std::vector<BuildSite> all = level.sites(BuildKind::light);
  level.tapGround(all.front().world);
  ASSERT_TRUE(level.shown("green-10"));
  EXPECT_EQ(level.menu().popupLight(), level.lights().front());
  level.tap("green-10");
  EXPECT_FALSE(level.shown("green-10"));
  // Both group A heads of the junction turn green together, for 10 s.
  EXPECT_EQ(level.sites(BuildKind::light)[0].greenSeconds, 10);
  EXPECT_EQ(level.sites(BuildKind::light)[2].greenSeconds, 10);

  // A placed light opens its popup again; a touch anywhere else closes it, and so does switching to roads.
  level.tapGround(all.front().world);
  ASSERT_TRUE(level.shown("green-5"));
  level.tapGround({-30, -20});
  EXPECT_FALSE(level.shown("green-5"));
  level.tapGround(all.front().world);
  ASSERT_TRUE(level.shown("green-5"));
  level.tap("road");
  EXPECT_FALSE(level.shown("green-5"));

  // The second head is of group B, whose green the same choice sets.
  level.tap("light");
  level.tapGround(all[1].world);
  level.tap("green-5");
  EXPECT_EQ(level.sites(BuildKind::light)[1].greenSeconds, 5);
  EXPECT_EQ(level.sites(BuildKind::light)[0].greenSeconds, 10);
}

TEST(BuildMenu, TheLastOfAKindEndsItsModeAndAPressThenOffersOneMore) {
  LevelInPlay level(2);
  level.tap("light");
  for (const BuildSite& site : level.sites(BuildKind::light)) level.tapGround(site.world);
  const auto on = level.sites(BuildKind::light);
  EXPECT_EQ(std::count_if(on.begin(), on.end(), [](const BuildSite& s) { return s.on; }), 2);
  EXPECT_EQ(level.menu().lightsLeft(), 0);
  EXPECT_EQ(level.menu().mode(), BuildKind::none);
  EXPECT_FALSE(level.shown("watch-light"));
  level.tap("light");
  EXPECT_TRUE(level.shown("watch-light"));
}

// Level 4's one light used up: once the light tutorial is done its button offers one more at once; before, it stays
// locked until it is pressed.
TEST(BuildMenu, ALaterLevelOffersOneMoreLightByItselfOnlyAfterTheLightTutorial) {
  for (const bool learned : {false, true}) {
    SCOPED_TRACE(learned ? "light tutorial done" : "light tutorial not done");
    LevelInPlay level(4, 1000);
    if (learned) level.engine.preferences().setInt("Light", 1);
    level.tap("light");
    level.tapGround(level.sites(BuildKind::light).front().world);
    ASSERT_EQ(level.menu().lightsLeft(), 0);
    EXPECT_EQ(level.shown("buy-light"), learned);
  }
}

TEST(BuildMenu, ALevelWithoutLightsNeverSellsOne) {
  LevelInPlay level(5, 1000);
  level.tap("light");
  EXPECT_EQ(level.menu().mode(), BuildKind::road);
  EXPECT_FALSE(level.shown("buy-light"));
  EXPECT_FALSE(level.shown("watch-light"));
}

// One more light when the two of level 2 are used up, for money or for an ad that ends as each case says.
TEST(BuildMenu, OneMoreLightForMoneyOrAnAdGrantsOnlyWhatWasPaidFor) {
  struct Case {
    int money;
    RewardedAdResult ad;
    const char* offer;
    int lightsAfter;
    const char* event;
  };
  const Case cases[] = {
      {1000, RewardedAdResult::Finished, "buy-light", 1, "Spend_Light_250"},
      {100, RewardedAdResult::Finished, "watch-light", 1, "Reward_Light"},
      {0, RewardedAdResult::Skipped, "watch-light", 0, nullptr},
      {0, RewardedAdResult::Failed, "watch-light", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offer + std::string(" ") + NameOf(c.ad));
    LevelInPlay level(2, c.money);
    level.ads().rewardedOutcome = c.ad;
    level.tap("light");
    for (const BuildSite& site : level.sites(BuildKind::light)) level.tapGround(site.world);
    level.tap("light");
    ASSERT_TRUE(level.shown(c.offer));
    level.tap(c.offer);
    if (std::string(c.offer) == "watch-light") level.tap(c.offer);  // a second tap while the ad shows
    level.advanceSeconds(3);                                        // the ad's run
    EXPECT_EQ(level.menu().lightsLeft(), c.lightsAfter);
    EXPECT_EQ(level.menu().mode(), c.lightsAfter > 0 ? BuildKind::light : BuildKind::none);
    EXPECT_EQ(level.money(), c.money - (std::string(c.offer) == "buy-light" ? 250 : 0));
    EXPECT_EQ(level.engine.time().timeScale(), 1);
    if (c.event) EXPECT_EQ(level.events(c.event), 1);
    EXPECT_EQ(level.events("Reward_Light") + level.events("Spend_Light_250"), c.event ? 1 : 0);
    EXPECT_FALSE(level.shown(c.offer) && c.lightsAfter > 0);
  }
}

// Out of roads, the road button offers one more from level 2 on: for money when the player has it, else for an ad.
TEST(BuildMenu, OneMoreRoadIsOfferedFromTheSecondLevelOn) {
  struct Case {
    int level;
    int money;
    const char* offer;  // none: nothing is offered
  };
  for (const Case& c : {Case{1, 1000, nullptr}, Case{2, 1000, "buy-road"}, Case{2, 0, "watch-road"}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", money " + std::to_string(c.money));
    LevelInPlay level(c.level, c.money);
    LevelData noRoads;
    noRoads.roadDrawCount = 0;
    level.tool().setLevel(noRoads, c.level);
    level.tap("road");
    EXPECT_EQ(level.shown("buy-road"), c.offer && std::string(c.offer) == "buy-road");
    EXPECT_EQ(level.shown("watch-road"), c.offer && std::string(c.offer) == "watch-road");
    if (!c.offer) continue;
    level.tap(c.offer);
    level.advanceSeconds(3);  // an ad's run
    EXPECT_EQ(level.tool().drawsLeft(), 1);
    EXPECT_EQ(level.menu().mode(), BuildKind::road);
    EXPECT_EQ(level.events(c.money > 0 ? "Spend_Draw_250" : "Reward_Draw"), 1);
  }
}

TEST(BuildMenu, BuyingWithTooLittleMoneyGrantsNothing) {
  LevelInPlay level(2, 100);
  level.tap("light");
  for (const BuildSite& site : level.sites(BuildKind::light)) level.tapGround(site.world);
  level.menu().buy(BuildKind::light);
  EXPECT_EQ(level.menu().lightsLeft(), 0);
  EXPECT_EQ(level.money(), 100);
  EXPECT_EQ(level.events("Spend_Light_250"), 0);
}

TEST(BuildMenu, ACrosswalkSiteTappedInCrosswalkModeBuildsTheBridgeAndTheWalkersTakeIt) {
  LevelInPlay level(3);
  const BuildSite site = level.sites(BuildKind::crosswalk).front();
  EXPECT_EQ(site.place, "A");
  level.tapGround(site.world);
  EXPECT_FALSE(level.sites(BuildKind::crosswalk).front().on) << "bridged outside crosswalk mode";

  level.tap("crosswalk");
  EXPECT_EQ(level.menu().mode(), BuildKind::crosswalk);
  level.tapGround(site.world);
  ASSERT_TRUE(level.sites(BuildKind::crosswalk).front().on);
  EXPECT_EQ(level.menu().crosswalksLeft(), 0);
  EXPECT_EQ(level.tool().moveCount(), 1);
  // The last crosswalk ends crosswalk mode; with a road left, the bar goes back to roads.
  EXPECT_EQ(level.menu().mode(), BuildKind::road);
  const CrossWalk& crosswalk = *level.engine.findFirst<CrossWalk>();
  for (const auto& walker : crosswalk.pedestrians)
    EXPECT_EQ(walker->getComponent<Pedestrian>()->path, crosswalk.pathOverBridge);
}

TEST(BuildMenu, TheSpeedUpIsOfferedOnceAfterTheFirstEditAndDoublesTheGameSpeed) {
  LevelInPlay level(2, 1000);
  EXPECT_FALSE(level.shown("speed-up"));
  level.tap("light");
  level.tapGround(level.sites(BuildKind::light)[0].world);
  ASSERT_TRUE(level.shown("speed-up"));
  level.tap("speed-up");
  EXPECT_EQ(level.engine.time().timeScale(), 2);
  EXPECT_EQ(level.money(), 750);
  EXPECT_EQ(level.events("Spend_SpeedUp_250"), 1);
  EXPECT_FALSE(level.shown("speed-up"));
  level.tapGround(level.sites(BuildKind::light)[1].world);
  EXPECT_FALSE(level.shown("speed-up") || level.shown("watch-speed-up"));
}

// The speed-up's own ad leaves the game at double speed however it ends; only a watched one is reported.
TEST(BuildMenu, TheSpeedUpsAdEndsAtDoubleSpeed) {
  for (const RewardedAdResult ad : {RewardedAdResult::Finished, RewardedAdResult::Skipped}) {
    SCOPED_TRACE(NameOf(ad));
    LevelInPlay level(2);
    level.ads().rewardedOutcome = ad;
    level.tap("light");
    level.tapGround(level.sites(BuildKind::light)[0].world);
    level.tap("watch-speed-up");
    EXPECT_LT(level.engine.time().timeScale(), 0.01f);
    level.advanceSeconds(3);
    EXPECT_EQ(level.engine.time().timeScale(), 2);
    EXPECT_EQ(level.events("Reward_SpeedUp"), ad == RewardedAdResult::Finished ? 1 : 0);
    EXPECT_EQ(level.shown("watch-speed-up"), ad != RewardedAdResult::Finished);
  }
}

}  // namespace
}  // namespace jamless
