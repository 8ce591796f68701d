#include "game/tutorials/tutorial_manager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/services/preferences.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/building/build_menu.h"
#include "game/building/build_site.h"
#include "game/building/road_drawing_tool.h"
#include "game/config/builtin_data.h"
#include "game/junctions/traffic_light.h"
#include "game/scenes/install_game.h"
#include "game/scenes/taps_for_tests.h"
#include "game/session/game_session.h"
#include "game/traffic/car.h"
#include "game/traffic/initial_traffic_creator.h"
#include "game/tutorials/hand_marker.h"

namespace jamless {
namespace {

constexpr float kFrame = 1.0f / 64.0f;
using Kind = LevelTutorial::StepKind;

// A level of the order in play on a phone screen, with its own tutorial or, given as JSON, another one, and the
// tutorials of `done` recorded before.
class TutorialLevel {
 public:
  explicit TutorialLevel(int level, const char* tutorial = nullptr, std::initializer_list<const char*> done = {}) {
    engine.input().setScreen(1080, 1920);
    for (const char* name : done) engine.preferences().setInt(name, 1);
    game = InstallGame(engine, {.level = level, .levelOrder = std::nullopt});
    if (tutorial) replaceTutorial("L" + std::to_string(level), tutorial);
    engine.advance(kFrame);
    const auto* creator = engine.findFirst<InitialTrafficCreator>();
    while (creator->realSecondsLimit - creator->realSecondsElapsed > 0) engine.advance(kFrame);
    engine.find("TapToPlay")->getComponent<engine::Button>()->click();
    engine.advance(kFrame);
  }
  TutorialManager& tutorial() { return *engine.findFirst<TutorialManager>(); }
  engine::Button& button(const char* name) { return *engine.find(name)->getComponent<engine::Button>(); }
  // The button's looks: whether it can be pressed, shows its icon, its highlight, its lock.
  std::array<bool, 4> looks(const char* name) {
    engine::GameObject& object = *engine.find(name);
    return {button(name).usable(), object.findChild("Label")->activeSelf(), object.findChild("Highlight")->activeSelf(),
            object.findChild("Lock")->activeSelf()};
  }
  void press(const char* name) {
    button(name).click();
    engine.advance(kFrame);
  }
  void tapAt(glm::vec2 pixel) { TapAt(engine, pixel, kFrame); }
  void tapGround(glm::vec2 ground) { TapAt(engine, GroundPixel(engine, ground), kFrame); }
  void advanceSeconds(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) engine.advance(kFrame);
  }
  std::vector<BuildSite> sites(BuildKind kind) { return SitesOf(engine, kind); }
  bool dimmed() { return tutorial().dim->activeInHierarchy(); }
  bool barShown() { return tutorial().bar->activeInHierarchy(); }
  BuildMenu& menu() { return *GameSession::Of(engine).buildMenu; }

  engine::Engine engine;
  std::unique_ptr<Game> game;

 private:
  void replaceTutorial(const std::string& name, const char* tutorial) {
    nlohmann::ordered_json all = nlohmann::ordered_json::parse(builtin::kLevelTemplates);
    all[name]["tutorial"] = nlohmann::ordered_json::parse(tutorial);
    std::vector<std::string> problems;
    std::vector<LevelTemplate> built = BuildLevelTemplates(
        nlohmann::ordered_json{{name, all[name]}}.dump(), &game->car->root(), problems);
    ASSERT_EQ(built.size(), 1u) << problems.front();
    for (LevelTemplate& level : game->levels)
      if (level.name == name) level = std::move(built.front());
  }
};

constexpr std::array<bool, 4> kEnabled{true, true, true, false};
constexpr std::array<bool, 4> kDone{false, true, false, false};
constexpr std::array<bool, 4> kLocked{false, false, false, true};

TEST(Tutorial, OnlyTheButtonOfTheStepInForceReactsAndTheToolsWaitForIt) {
  TutorialLevel level(2);
  EXPECT_EQ(level.tutorial().state(), TutorialManager::State::waiting);
  EXPECT_TRUE(level.dimmed());
  EXPECT_TRUE(level.barShown());
  EXPECT_EQ(level.menu().mode(), BuildKind::none);
  EXPECT_EQ(level.looks("TutorialRoad"), kDone);
  EXPECT_EQ(level.looks("TutorialLight"), kEnabled);
  EXPECT_EQ(level.looks("TutorialCrossWalk"), kLocked);

  // Neither the other buttons nor a tap on a light site do anything before the step's own button.
  level.press("TutorialRoad");
  level.press("TutorialCrossWalk");
  level.tapGround(level.sites(BuildKind::light).front().world);
  EXPECT_EQ(level.tutorial().state(), TutorialManager::State::waiting);
  EXPECT_FALSE(level.sites(BuildKind::light).front().on);

  level.press("TutorialLight");
  EXPECT_EQ(level.tutorial().state(), TutorialManager::State::running);
  EXPECT_FALSE(level.dimmed());
  EXPECT_EQ(level.looks("TutorialLight"), kDone);
  EXPECT_EQ(level.menu().mode(), BuildKind::none);
}

// Level 2 teaches its first two light sites, one at a time: a tap switches the one offered on, for free; a site
// already on, or one not offered, takes no tap. Once done the tutorial is recorded and the build bar is back.
TEST(Tutorial, TheLightStepSwitchesItsSitesOnWithoutSpendingAllowances) {
  TutorialLevel level(2);
  const int lights = level.menu().lightsLeft();
  const int moves = GameSession::Of(level.engine).roadDrawingTool->moveCount();
  level.press("TutorialLight");
  const std::vector<BuildSite> sites = level.sites(BuildKind::light);
  ASSERT_EQ(sites.size(), 3u);

  level.tapGround(sites[1].world);
  EXPECT_FALSE(level.sites(BuildKind::light)[1].on) << "the second site was switched on before it was offered";
  level.tapGround(sites[0].world);
  level.tapGround(sites[0].world);
  EXPECT_TRUE(level.sites(BuildKind::light)[0].on);
  EXPECT_EQ(level.tutorial().state(), TutorialManager::State::running);
  EXPECT_FALSE(level.engine.preferences().has("Light"));

  level.tapGround(sites[1].world);
  EXPECT_TRUE(level.sites(BuildKind::light)[1].on);
  EXPECT_FALSE(level.sites(BuildKind::light)[2].on);
  EXPECT_EQ(level.tutorial().state(), TutorialManager::State::completed);
  EXPECT_TRUE(level.engine.preferences().has("Light"));
  EXPECT_EQ(level.menu().lightsLeft(), lights);
  EXPECT_EQ(GameSession::Of(level.engine).roadDrawingTool->moveCount(), moves);
  EXPECT_FALSE(level.barShown());
  EXPECT_EQ(level.menu().mode(), BuildKind::road);
  EXPECT_TRUE(level.engine.findAll<HandMarker>().empty());
}

// Our lights have no types; one switched on by the tutorial stops the cars of its lane while it is red.
TEST(Tutorial, ALightTheTutorialSwitchesOnHoldsCarsAtItsRed) {
  TutorialLevel level(2);
  level.press("TutorialLight");
  level.tapGround(level.sites(BuildKind::light).front().world);
  const TrafficLight* light = level.engine.findAll<TrafficLight>().front();
  ASSERT_TRUE(light->isPlaced);
  bool heldAtRed = false;
  for (float t = 0; t < 90 && !heldAtRed; t += kFrame) {
    level.engine.advance(kFrame);
    for (const Car* car : level.engine.findAll<Car>())
      heldAtRed |= car->metPlacedLight() && car->followSpeed() == 0 && light->state == TrafficLight::State::red;
  }
  EXPECT_TRUE(heldAtRed);
}

// Level 3 taught with a light step before its crosswalk step: the crosswalk stays locked until the light is done,
// and its button comes up half a second later, the light's then shown done but not locked.
TEST(Tutorial, ACrosswalkStepAfterALightStepStaysLockedUntilTheLightIsDone) {
  TutorialLevel level(3, R"({"name": "CrossWalk", "steps": [{"lights": {"J1": [1]}}, {"crosswalks": [1]}]})");
  EXPECT_EQ(level.looks("TutorialLight"), kEnabled);
  EXPECT_EQ(level.looks("TutorialCrossWalk"), kLocked);
  level.press("TutorialLight");
  level.tapGround(level.sites(BuildKind::light).front().world);
  EXPECT_EQ(level.tutorial().stepsCompleted(), 1);
  EXPECT_EQ(level.looks("TutorialCrossWalk"), kLocked);
  level.advanceSeconds(0.4f);
  EXPECT_FALSE(level.button("TutorialCrossWalk").usable());
  level.advanceSeconds(0.2f);
  EXPECT_EQ(level.looks("TutorialCrossWalk"), kEnabled);
  EXPECT_EQ(level.looks("TutorialLight"), kDone);
  EXPECT_TRUE(level.dimmed());

  level.press("TutorialCrossWalk");
  level.tapGround(level.sites(BuildKind::crosswalk).front().world);
  EXPECT_TRUE(level.sites(BuildKind::crosswalk).front().on);
  EXPECT_EQ(level.tutorial().state(), TutorialManager::State::completed);
  EXPECT_TRUE(level.engine.preferences().has("CrossWalk"));
  EXPECT_EQ(level.menu().crosswalksLeft(), 1);
}

// The road button lets the player draw and a hand walks the course; a press on the interface ends nothing, a finger
// held on the map records the tutorial in its first frame and ends its display in the second.
TEST(Tutorial, HoldingAFingerOnTheMapInThePathStepEndsTheTutorialDisplayOnTheSecondFrame) {
  TutorialLevel level(1);
  level.press("TutorialRoad");
  EXPECT_EQ(level.menu().mode(), BuildKind::road);
  ASSERT_EQ(level.engine.findAll<HandMarker>().size(), 1u);
  EXPECT_EQ(level.engine.findAll<HandMarker>().front()->positions().size(), 3u);

  // Between the bar's buttons.
  const auto* bar = level.tutorial().bar->getComponent<engine::RectTransform>();
  level.tapAt(bar->screenRect(level.engine).center());
  EXPECT_EQ(level.tutorial().state(), TutorialManager::State::running);

  level.engine.input().pointerDown(0, GroundPixel(level.engine, {-39.5f, 0}));
  level.engine.advance(kFrame);
  EXPECT_TRUE(level.engine.preferences().has("Path"));
  EXPECT_TRUE(level.engine.findAll<HandMarker>().empty());
  EXPECT_TRUE(level.barShown());
  level.engine.advance(kFrame);
  EXPECT_FALSE(level.barShown());
  // The same finger draws on: the drawing tool took the press.
  EXPECT_NE(GameSession::Of(level.engine).roadDrawingTool->trace(), RoadDrawingTool::Trace::idle);
}

TEST(Tutorial, ATutorialDoneBeforeIsSkippedAndTheDeveloperKeyShowsThemAllAgain) {
  TutorialLevel level(1, nullptr, {"Path", "Light", "CrossWalk"});
  EXPECT_EQ(level.tutorial().state(), TutorialManager::State::skipped);
  EXPECT_FALSE(level.dimmed());
  EXPECT_FALSE(level.barShown());
  EXPECT_EQ(level.menu().mode(), BuildKind::road);

  level.engine.input().pressKey("D");
  level.engine.advance(kFrame);
  level.engine.input().releaseKey("D");
  for (std::string_view name : LevelTutorial::kNames) EXPECT_FALSE(level.engine.preferences().has(name)) << name;
}

TEST(HandMarker, WalksItsPositionsAndStartsOverOrStaysOnItsOnlyOne) {
  engine::Engine engine;
  auto& hand = engine.createObject("Hand").addComponent<HandMarker>();
  hand.moveSpeed = 4;
  hand.walk({{0, 0, 0}, {2, 0, 0}});
  for (int frame = 0; frame < 8; ++frame) engine.advance(1.0f / 32);
  const float halfWay = hand.transform().position().x;
  EXPECT_GT(halfWay, 0.5f);
  EXPECT_LT(halfWay, 1.5f);
  // At 2 units after half a second of walking it jumps back to the first position.
  for (int frame = 0; frame < 10; ++frame) engine.advance(1.0f / 32);
  EXPECT_LT(hand.transform().position().x, 0.5f);

  hand.walk({{5, 1, 5}});
  for (int frame = 0; frame < 20; ++frame) engine.advance(1.0f / 32);
  EXPECT_EQ(hand.transform().position(), glm::vec3(5, 1, 5));
}

}  // namespace
}  // namespace jamless
