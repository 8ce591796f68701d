/*
 * Plays the installed game frame by frame, feeding it touches and then looking at the scene
 * objects, the shared assets and the recorded events. Input goes into the engine first and takes
 * effect as frames are advanced, so the helpers follow a press, a move or a lift with a frame. The
 * first tests go through start-up, level choice, events and layout. DrawingOnLevelOne adds finger
 * strokes given as world points and turned into pixels through the main camera.
 * CameraOnLevelTwelve reuses those helpers on a level whose camera moves, and leaves the start of
 * play to the single test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/services/preferences.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_follower.h"
#include "engine/ui/widgets.h"
#include "game/building/road_drawing_tool.h"
#include "game/config/remote_config_manager.h"
#include "game/frame/traffic_controller.h"
#include "game/levels/grove.h"
#include "game/levels/level_manager.h"
#include "game/roads/road.h"
#include "game/roads/route_controller.h"
#include "game/roads/spawn_point_name.h"
#include "game/scenes/camera_movement.h"
#include "game/scenes/install_game.h"
#include "game/scenes/installed_game_for_tests.h"
#include "game/scenes/overview_camera.h"
#include "game/scenes/scenes.h"
#include "game/services/ad_service.h"
#include "game/services/publisher_events.h"
#include "game/services/remote_config.h"
#include "game/session/game_session.h"
#include "game/ui/happiness_ui.h"
#include "game/traffic/car.h"
#include "game/traffic/initial_traffic_creator.h"

namespace jamless {
namespace {

TEST_F(InstalledGame, StartsOnTheMainMenuOfTheStoredLevel) {
  install();
  EXPECT_EQ(engine.sceneName(), kGameSceneName);
  ASSERT_TRUE(session().levelManager);
  EXPECT_EQ(session().levelManager->levelNumber, 1);
  // The level in play hangs under the manager's "Levels" object as its first child, so that
  // child's name tells which level was built.
  EXPECT_EQ(session().levelManager->levelParent->child(0)->gameObject().name(), "L1");
  const engine::Camera* camera = engine::Camera::main(engine);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->gameObject().tag(), "MainCamera");
  EXPECT_TRUE(active("MainMenu"));
  for (const char* panel : {"Gameplay", "LevelComplete", "LevelFail"}) EXPECT_FALSE(active(panel)) << panel;
  // This needs the recorder to be listening before the main menu announces its state, which is why
  // BuildGameScene adds the channel's listeners before it builds the panels.
  EXPECT_EQ(game->assets.gameState.Value(), GameState::MainMenu);
  EXPECT_EQ(session().traffic->playerState(), TrafficController::PlayerState::main);
}

TEST_F(InstalledGame, TheTapAfterTheWarmUpStartsPlay) {
  // The first value is the stored level number. The second may name a level to play instead; with
  // nullopt the number alone counts.
  install({7, std::nullopt});
  tapWhenTheWarmUpIsOver();
  EXPECT_FALSE(active("MainMenu"));
  EXPECT_TRUE(active("Gameplay"));
  EXPECT_EQ(engine.find("Canvas")->findChild("Gameplay/LevelNumber")->getComponent<engine::Text>()->text(), "Level :7");
  EXPECT_EQ(session().traffic->playerState(), TrafficController::PlayerState::play);
  EXPECT_EQ(game->assets.gameState.Value(), GameState::Gameplay);
  EXPECT_TRUE(recorded("level-start-7"));
  // The warm-up runs at a time scale of 8, so a value of 1 shows that play has gone back to normal
  // speed.
  EXPECT_EQ(engine.time().timeScale(), 1.0f);
}

TEST_F(InstalledGame, EachCalmCarWearsTheColourOfTheRoadEndItDrivesTo) {
  install({1, std::nullopt});
  tapWhenTheWarmUpIsOver();
  // Runs 1,280 frames, so that cars spawned in play are on the map beside those of the warm-up.
  for (int frame = 0; frame < 20 * 64; ++frame) engine.advance(kFrame);
  // Takes the first mesh found under the object as its paint. An object without a mesh gives a
  // default colour, so the lambda has no null renderer to follow.
  const auto paintOf = [](const engine::GameObject& object) {
    const auto* mesh = object.getComponentInChildren<engine::MeshRenderer>();
    return mesh ? mesh->material()->color : engine::Color{};
  };
  // Collects the distinct road ends the cars drive to. The search before push_back keeps two cars
  // with the same target from counting as two ends.
  std::vector<const engine::Transform*> ends;
  for (const Car* car : engine.findAll<Car>()) {
    ASSERT_TRUE(car->target());
    const engine::GameObject* ring = car->target()->gameObject().findChild("Spawn ring");
    ASSERT_TRUE(ring);
    // Cars in another mood skip the colour check, but their targets still count towards the ends
    // below.
    if (car->mood() == Car::Mood::calm) {
      EXPECT_EQ(paintOf(car->gameObject()), paintOf(*ring));
    }
    if (std::find(ends.begin(), ends.end(), car->target()) == ends.end()) ends.push_back(car->target());
  }
  EXPECT_GE(ends.size(), 2u) << "the cars of level 1 drive to more than one end";
}

TEST_F(InstalledGame, AHostMayPlayItsOwnLevelOrder) {
  // Number and name disagree on purpose: with 20 stored, finding L3 in the scene shows that the
  // name wins.
  install({20, "L3"});
  EXPECT_EQ(session().levelManager->levelParent->child(0)->gameObject().name(), "L3");
  EXPECT_TRUE(recorded("mnvsel"));
}

TEST_F(InstalledGame, EveryLevelChangeReloadsTheGameScene) {
  install();
  game->assets.levelNumber.SetValue(1);
  engine.loadScene(kGameSceneName);
  // The frame lets the requested load happen. Without it the checks below could still be looking
  // at the old scene.
  engine.advance(kFrame);
  // One manager and one child under "Levels" show that the old scene's objects went away and did
  // not pile up beside the new ones.
  EXPECT_EQ(engine.findAll<LevelManager>().size(), 1u);
  EXPECT_EQ(engine.find("Levels")->childCount(), 1);
  EXPECT_TRUE(active("MainMenu"));
}

// How many events of the kind `Happening` the session published.
template <class Happening>
long Published(const std::vector<PlayEvent>& events) {
  // Tests which alternative each event's variant holds. A type that is not one of the alternatives
  // does not compile, so a wrong name cannot pass as a count of zero.
  return std::count_if(events.begin(), events.end(),
                       [](const PlayEvent& e) { return std::holds_alternative<Happening>(e.what); });
}

TEST_F(InstalledGame, PublishesWhatHappensToTheCarsAndTheLevelInTheOrderItHappens) {
  install({7, std::nullopt});
  tapWhenTheWarmUpIsOver();
  for (int i = 0; i < 64 * 60; ++i) engine.advance(kFrame);
  const auto& events = history.events();
  const auto started = std::find_if(events.begin(), events.end(),
                                    [](const PlayEvent& e) { return std::holds_alternative<LevelStarted>(e.what); });
  // A fatal check, because the lines after it dereference the iterator.
  ASSERT_NE(started, events.end());
  EXPECT_EQ(std::get<LevelStarted>(started->what).level, 7);
  EXPECT_GT(started - events.begin(), 0);  // the warm-up's cars came first
  // Compares with a strict less-than, so several events of one frame are in order; a later event
  // with a smaller frame number fails.
  EXPECT_TRUE(std::is_sorted(events.begin(), events.end(),
                             [](const PlayEvent& a, const PlayEvent& b) { return a.frame < b.frame; }));
  const long spawned = Published<CarSpawned>(events);
  const long arrived = Published<CarArrived>(events);
  EXPECT_GT(arrived, 0);
  // At least, not equal: a car may have reached its exit and not yet have arrived when the run
  // stops.
  EXPECT_GE(Published<CarReachedExit>(events), arrived);
  // The two tallies leave out different cars. With 10 spawned, 4 at the exit, 2 of them arrived
  // and 1 crashed, carsOnMap is 10 - 4 = 6, while the Car components number 10 - 2 - 1 = 7. A
  // crashed car therefore still counts as on the map, and one at its exit keeps its component
  // until it arrives.
  EXPECT_EQ(session().traffic->carsOnMap, spawned - Published<CarReachedExit>(events));
  EXPECT_EQ(static_cast<long>(engine.findAll<Car>().size()),
            spawned - arrived - Published<CarCrashed>(events) - Published<CarBrokeDown>(events));
}

TEST_F(InstalledGame, ASecondGameInTheSameProcessStartsWithASessionOfItsOwn) {
  install({7, std::nullopt});
  tapWhenTheWarmUpIsOver();
  engine::Engine second;
  GameSession& fresh = GameSession::Of(second);
  const EventRecorder heardBySecond(fresh.events());
  // Advances the first engine alone. Anything the second one's recorder heard would have leaked
  // across.
  engine.advance(kFrame);
  EXPECT_TRUE(heardBySecond.events().empty());
  EXPECT_FALSE(fresh.configuration || fresh.traffic || fresh.routes || fresh.levelManager || fresh.ads);
  EXPECT_TRUE(PublisherEvents::Of(second).events().empty());
  EXPECT_TRUE(RemoteConfig::Of(second).source().empty());
  // Shows that the first game did publish events, so the silence of the second means something.
  EXPECT_FALSE(history.events().empty());
}

// On a phone with a notch 47 pixels deep and a home bar 34 high, the play screen's bands sit inside the safe area
// and the map is framed between them, every road end clear of both.
TEST_F(InstalledGame, OnANotchedPhoneTheInterfaceKeepsToTheSafeAreaAndFramesTheMapBetweenItsBands) {
  // Measured from the bottom of the screen: the area starts 34 up and is 844 - 47 - 34 = 763 high,
  // so it ends at 797, where the notch begins.
  const engine::Rect safe{0, 34, 390, 844 - 47 - 34};
  // Set before the install, so that the scene is built and the camera framed for this screen from
  // its first frame.
  engine.input().setScreen(390, 844, safe);
  install({5, std::nullopt});
  tapWhenTheWarmUpIsOver();
  engine.advance(kFrame);
  engine.advance(kFrame);

  const engine::GameObject& canvas = *engine.find("Canvas");
  // Both start at the far edge and close in: topBand becomes the lowest bottom edge among the
  // upper widgets, bottomBand the highest top edge among the build buttons.
  float topBand = 844, bottomBand = 0;
  for (const char* name : {"Gameplay/LevelNumber", "Gameplay/HappinessBar", "Gameplay/Settings", "SafeArea/Money",
                           "Gameplay/BottomPanel/road", "Gameplay/BottomPanel/crosswalk"}) {
    const engine::GameObject* widget = canvas.findChild(name);
    ASSERT_TRUE(widget) << name;
    const engine::Rect rect = widget->getComponent<engine::RectTransform>()->screenRect(engine);
    // The rectangles have upright sides, so two opposite corners inside the safe area put the
    // whole widget inside.
    EXPECT_TRUE(safe.contains(rect.min()) && safe.contains(rect.max())) << name << " at " << rect.x << "," << rect.y;
    // The path decides the band: a name with BottomPanel in it belongs to the bottom, the rest to
    // the top. A widget added to the list is sorted the same way.
    if (std::string_view(name).find("BottomPanel") == std::string_view::npos) {
      topBand = std::min(topBand, rect.y);
    } else {
      bottomBand = std::max(bottomBand, rect.max().y);
    }
  }
  const engine::Camera& camera = *engine::Camera::main(engine);
  for (const SpawnPointName* end : engine.findAll<SpawnPointName>()) {
    // x and y are pixels on the same scale as the widget rectangles, so they compare directly with
    // the bands.
    const glm::vec3 seen = camera.worldToScreenPoint(end->transform().position());
    EXPECT_GT(seen.y, bottomBand) << end->letter;
    EXPECT_LT(seen.y, topBand) << end->letter;
    EXPECT_TRUE(safe.contains(glm::vec2(seen))) << end->letter;
  }
}

// Level 1 in play, drawn on with a finger through the main camera.
class DrawingOnLevelOne : public InstalledGame {
 protected:
  void SetUp() override {
    engine.input().setScreen(1080, 1920);
    engine.preferences().setInt("Path", 1);  // the road tutorial done before
    install();
    // The bar holds still, so that the level does not end before the cars reach the drawn road.
    engine.findFirst<HappinessUI>()->speed = 0;
    // Comes after the meter is stilled, and the meter can be found only once the install has built
    // the scene.
    tapWhenTheWarmUpIsOver();
    engine.advance(kFrame);
  }
  // A control point of a spawner's first road, in the world.
  glm::vec3 onRoadOf(const std::string& letter, int index) {
    for (SpawnPointName* name : engine.findAll<SpawnPointName>())
      if (name->letter == letter) return roadOf(&name->transform())->spline->pointPosition(index);
    // ADD_FAILURE marks the test failed without leaving it, since the fatal ASSERT macros cannot
    // be used in a function that returns a value. The caller carries on with the origin.
    ADD_FAILURE() << "no spawner " << letter;
    return {};
  }
  // Uses the camera as it stands at the time of the call, so a pixel kept from before a pan or
  // zoom no longer matches its world point. The depth is dropped.
  glm::vec2 pixel(const glm::vec3& world) { return glm::vec2(engine::Camera::main(engine)->worldToScreenPoint(world)); }
  // Presses at the first point, drags through the others half a world unit a frame, holds and lifts.
  void drag(const std::vector<glm::vec3>& path) {
    // The path needs at least one point, as the press goes to its front.
    engine.input().pointerDown(0, pixel(path.front()));
    engine.advance(kFrame);
    for (std::size_t i = 1; i < path.size(); ++i) {
      // A leg 3 units long takes 3 / 0.5 = 6 steps. A leg under half a unit would round down to
      // none, so the minimum of one keeps its end point from being skipped.
      const int steps = std::max(1, static_cast<int>(glm::distance(path[i - 1], path[i]) / 0.5f));
      for (int s = 1; s <= steps; ++s) {
        // The last step has s equal to steps, so the finger lands on the path point itself before
        // it turns into the next leg.
        engine.input().pointerMove(pixel(path[i - 1] + (path[i] - path[i - 1]) * (float(s) / steps)));
        engine.advance(kFrame);
      }
    }
    for (int frame = 0; frame < 10; ++frame) engine.advance(kFrame);
    // Lifts where the pointer already is, so the release adds no movement to the trace.
    engine.input().pointerUp(0, engine.input().mousePosition());
    engine.advance(kFrame);
  }
  // Tells the player's roads from the level's own by their parent: a drawn road is a direct child
  // of the tool's object. Those already marked destroyed are left out.
  std::vector<Road*> playerRoads() {
    std::vector<Road*> roads;
    const engine::GameObject* tool = &engine.findFirst<RoadDrawingTool>()->gameObject();
    for (Road* road : engine.findAll<Road>())
      if (road->gameObject().parent() == tool && !road->gameObject().destroyed()) roads.push_back(road);
    return roads;
  }
  RoadDrawingTool& tool() { return *engine.findFirst<RoadDrawingTool>(); }
};

TEST_F(DrawingOnLevelOne, ADragFromAsRoadToCsRoadBuildsARoadThatCarsDrive) {
  const glm::vec3 from = onRoadOf("A", 2);
  const glm::vec3 to = onRoadOf("C", 2);
  const int draws = tool().drawsLeft();
  ASSERT_GT(draws, 0);
  // An L-shaped stroke: along z from A's road to the height of C's, then across to it.
  drag({from, {from.x, 0, to.z}, to});
  ASSERT_EQ(playerRoads().size(), 1u);
  EXPECT_EQ(tool().drawsLeft(), draws - 1);
  // Kept as an address, so that the loop below recognises this very spline and not one of the same
  // shape.
  const engine::Spline* drawn = playerRoads().front()->spline;
  bool driven = false;
  // Gives a car up to 11,520 frames to come by, and stops as soon as one follows the drawn road.
  for (int frame = 0; frame < 64 * 180 && !driven; ++frame) {
    engine.advance(kFrame);
    for (Car* car : engine.findAll<Car>()) driven |= car->follower()->spline.get() == drawn;
  }
  EXPECT_TRUE(driven);
}

// A tree stands on open ground between A's road and C's: a road drawn right through it clears it, and no tree left
// standing reaches over the road.
TEST_F(DrawingOnLevelOne, ARoadDrawnOverATreeClearsItAwayAndNoTreeCoversTheRoad) {
  const glm::vec3 from = onRoadOf("A", 2);
  const glm::vec3 to = onRoadOf("C", 2);
  const engine::Transform& grove = engine.findFirst<Grove>()->transform();
  // Counts a tree as standing while it is active in the hierarchy, so one that was switched off is
  // missing from the list even if its object remains.
  const auto standing = [&] {
    std::vector<const engine::Transform*> trees;
    for (int i = 0; i < grove.childCount(); ++i)
      if (grove.child(i)->gameObject().activeInHierarchy()) trees.push_back(grove.child(i));
    return trees;
  };
  const std::vector<const engine::Transform*> before = standing();
  // Looks for a tree inside the rectangle that has the two road points as corners. The comparisons
  // rely on C's point lying towards +x and -z from A's.
  const auto tree = std::find_if(before.begin(), before.end(), [&](const engine::Transform* t) {
    return t->position().x > from.x && t->position().x < to.x && t->position().z < from.z && t->position().z > to.z;
  });
  ASSERT_NE(tree, before.end());
  // Copied before the stroke, so the path does not depend on the tree once it is cleared.
  const glm::vec3 foot = (*tree)->position();
  drag({from, {foot.x, 0, foot.z}, {foot.x, 0, to.z}, to});
  ASSERT_EQ(playerRoads().size(), 1u);

  const std::vector<const engine::Transform*> after = standing();
  EXPECT_EQ(std::find(after.begin(), after.end(), *tree), after.end());
  // Some trees must be left: clearing the whole grove would be wrong, and the distance loop below
  // would have nothing to check.
  EXPECT_GT(after.size(), 0u);
  const engine::Spline& road = *playerRoads().front()->spline;
  for (const engine::Transform* left : after)
    for (float share = 0; share <= 1; share += 0.01f) {
      // Samples the road at steps of a hundredth of its length parameter. Distances are taken on
      // the ground plane, from x and z, and the reach grows with the tree's scale: at scale 2 a
      // tree must stand twice as far off.
      const glm::vec3 on = road.evaluatePosition(share);
      EXPECT_GT(glm::distance(glm::vec2(on.x, on.z), glm::vec2(left->position().x, left->position().z)),
                Grove::kCrownReach * left->localScale().y);
    }
}

TEST_F(DrawingOnLevelOne, ADragEndingOnOpenGroundOrCrossingABuildingBuildsNothing) {
  const glm::vec3 from = onRoadOf("A", 2);
  const glm::vec3 to = onRoadOf("B", 2);
  const glm::vec3 corner{from.x, 0, to.z};  // inside the building north of A's road
  const int draws = tool().drawsLeft();
  // The first path stops on open ground, the second turns inside a building. Both go through the
  // same tool in turn, so the first failure must also leave it ready for the next press.
  for (const auto& path : {std::vector<glm::vec3>{from, {from.x, 0, -40}, {-20, 0, -40}},
                           std::vector<glm::vec3>{from, corner, to}}) {
    drag(path);
    EXPECT_TRUE(playerRoads().empty());
    // A stroke that builds nothing costs no draw.
    EXPECT_EQ(tool().drawsLeft(), draws);
  }
}

// Renderers named `name` under `root`, or under the drawing tool.
int Pieces(const engine::GameObject& root, const std::string& name) {
  // Adds one for each renderer whose own object has the name and is not marked destroyed.
  int count = 0;
  for (const engine::MeshRenderer* renderer : root.getComponentsInChildren<engine::MeshRenderer>())
    count += renderer->gameObject().name() == name && !renderer->gameObject().destroyed();
  return count;
}

TEST_F(DrawingOnLevelOne, ATraceShowsItsRoadAndArrowsAsItGrowsAndTheRoadKeepsThemWithAnEndMarker) {
  const glm::vec3 from = onRoadOf("A", 2);
  const glm::vec3 to = onRoadOf("C", 2);
  const engine::GameObject& toolObject = tool().gameObject();
  // Pressed by hand and not through drag, because the pieces have to be counted while the finger
  // is still down.
  engine.input().pointerDown(0, pixel(from));
  engine.advance(kFrame);
  for (int s = 1; s <= 40; ++s) {
    engine.input().pointerMove(pixel(from + glm::vec3(0, 0, to.z - from.z) * (s / 40.0f)));
    engine.advance(kFrame);
  }
  const int arrows = Pieces(toolObject, "Arrow");
  EXPECT_GT(arrows, 3) << "the road grows behind the finger";
  EXPECT_EQ(arrows, tool().arrows());
  EXPECT_EQ(Pieces(toolObject, "Marker"), 1) << "the waypoint at the trace's head";
  // The trace ends short of C's road, so this lift builds nothing, and the single road found
  // further down comes from the full stroke.
  engine.input().pointerUp(0, engine.input().mousePosition());
  engine.advance(kFrame);

  drag({from, {from.x, 0, to.z}, to});
  ASSERT_EQ(playerRoads().size(), 1u);
  const engine::GameObject& road = playerRoads().front()->gameObject();
  // One arrow to each gap between neighbouring points: a road of 6 points carries 5. Counting
  // under the road's own object leaves out the remains of the released trace.
  EXPECT_EQ(Pieces(road, "Arrow"), playerRoads().front()->spline->pointCount() - 1);
  EXPECT_EQ(Pieces(road, "End point"), 1);
  EXPECT_EQ(Pieces(road, "Marker"), 0);
}

TEST_F(DrawingOnLevelOne, AReleasedTraceShowsTheDiscardLookThenDisappears) {
  const glm::vec3 from = onRoadOf("A", 2);
  drag({from, {from.x, 0, -40}, {-20, 0, -40}});
  ASSERT_TRUE(playerRoads().empty());
  const engine::GameObject* released = tool().gameObject().findChild("Released trace");
  ASSERT_NE(released, nullptr);
  // Makes sure there are pieces, as the loop below would pass on an empty trace.
  ASSERT_GT(Pieces(*released, "Arrow"), 0);
  for (const engine::MeshRenderer* renderer : released->getComponentsInChildren<engine::MeshRenderer>())
    EXPECT_EQ(renderer->material()->name, "discard");
  for (int frame = 0; frame < 64; ++frame) engine.advance(kFrame);
  EXPECT_EQ(tool().gameObject().findChild("Released trace"), nullptr);
}

TEST_F(DrawingOnLevelOne, WithNoDrawsLeftAFingerOnARoadShowsTheNoMovesNoticeUntilItLifts) {
  LevelData none;
  none.roadDrawCount = 0;
  // Replaces the level's allowance with zero draws while play goes on.
  tool().setLevel(none, 1);
  // The notice is the "NoMoves" caption that BuildGameScene gives to the tool; it starts hidden.
  const engine::GameObject* notice = tool().noMovesNotice.get();
  ASSERT_NE(notice, nullptr);
  EXPECT_FALSE(notice->activeSelf());
  engine.input().pointerDown(0, pixel(onRoadOf("A", 2)));
  engine.advance(kFrame);
  EXPECT_TRUE(notice->activeSelf());
  engine.input().pointerUp(0, engine.input().mousePosition());
  engine.advance(kFrame);
  EXPECT_FALSE(notice->activeSelf());
}

TEST_F(DrawingOnLevelOne, ALaterTraceMayEndOnAPlayerRoad) {
  LevelData two;
  two.roadDrawCount = 2;
  tool().setLevel(two, 1);
  const glm::vec3 from = onRoadOf("A", 2);
  const glm::vec3 to = onRoadOf("C", 2);
  drag({from, {from.x, 0, to.z}, to});
  ASSERT_EQ(playerRoads().size(), 1u);
  const glm::vec3 start = onRoadOf("A", 3);
  // The last point has the z of C's road point, the line along which the first stroke's second leg
  // runs, so this trace ends on the road just drawn.
  drag({start, {start.x, 0, -60}, {-20, 0, -60}, {-20, 0, to.z}});
  EXPECT_EQ(playerRoads().size(), 2u);
  EXPECT_EQ(tool().drawsLeft(), 0);
}

TEST_F(DrawingOnLevelOne, ATraceStopsGrowingAtItsArrowBudgetAndMayStillReachARoad) {
  // Far fewer arrows than the stroke would need, so the trace reaches its budget well before the
  // finger gets to C.
  tool().arrowBudget = 5;
  const glm::vec3 from = onRoadOf("A", 2);
  const glm::vec3 to = onRoadOf("C", 2);
  drag({from, {from.x, 0, to.z}, to});
  ASSERT_EQ(playerRoads().size(), 1u);
  // Five arrows fill five gaps, which makes six points.
  EXPECT_EQ(playerRoads().front()->spline->pointCount(), 6);
}

TEST_F(DrawingOnLevelOne, APressOnTheInterfaceStartsNoTrace) {
  const engine::Rect panel =
      session().levelManager->bottomPanel->screenRect(engine);
  engine.input().pointerMove(panel.center());
  // Asked straight after the move, with no frame between, so the answer has to come from the
  // pointer's present position.
  EXPECT_TRUE(tool().pointerOverInterface()) << panel.center().x << "," << panel.center().y;
  // A press there starts no trace, even over a road.
  engine.input().pointerDown(0, panel.center());
  engine.advance(kFrame);
  // Checked while the finger is still down, when a trace would be under way.
  EXPECT_EQ(tool().trace(), RoadDrawingTool::Trace::idle);
  engine.input().pointerUp(0, panel.center());
  engine.advance(kFrame);
  // The middle of the 1080 by 1920 screen, well above the bottom panel.
  engine.input().pointerMove({540, 960});
  EXPECT_FALSE(tool().pointerOverInterface());
}

// Level L12, whose camera the player may move and zoom, with its limits made from the floor's framing.
class CameraOnLevelTwelve : public DrawingOnLevelOne {
 protected:
  // Takes the place of the parent's set-up and does not call it, so the game is left on its main
  // menu. A test calls play() when it wants the controls.
  void SetUp() override {
    engine.input().setScreen(1080, 1920);
    install({1, "L12"});
  }
  void play() {
    tapWhenTheWarmUpIsOver();
    engine.advance(kFrame);
  }
  glm::vec3 eye() { return engine::Camera::main(engine)->transform().position(); }
  CameraMovement& movement() { return *engine::Camera::main(engine)->gameObject().getComponent<CameraMovement>(); }
  // Both fingers move evenly about the middle of the screen, so the gesture zooms without dragging
  // to one side. From 200 to 700 the gap grows by 50 pixels a frame. Gaps up to 1000 fit the
  // 1080-pixel width, with the fingers at 40 and 1040.
  void pinch(float apart, float to) {
    const glm::vec2 middle{540, 960};
    engine.input().touchBegan(0, middle - glm::vec2(apart / 2, 0));
    engine.input().touchBegan(1, middle + glm::vec2(apart / 2, 0));
    engine.advance(kFrame);
    for (int step = 1; step <= 10; ++step) {
      const float now = apart + (to - apart) * static_cast<float>(step) / 10;
      engine.input().touchMoved(0, middle - glm::vec2(now / 2, 0));
      engine.input().touchMoved(1, middle + glm::vec2(now / 2, 0));
      engine.advance(kFrame);
    }
    engine.input().touchEnded(0, middle - glm::vec2(to / 2, 0));
    engine.input().touchEnded(1, middle + glm::vec2(to / 2, 0));
    engine.advance(kFrame);
    engine.advance(kFrame);
  }
  // A finger pressed at `from` and slid `by` pixels over ten frames.
  void slide(glm::vec2 from, glm::vec2 by) {
    engine.input().pointerDown(0, from);
    engine.advance(kFrame);
    for (int step = 1; step <= 10; ++step) {
      engine.input().pointerMove(from + by * (static_cast<float>(step) / 10));
      engine.advance(kFrame);
    }
    engine.input().pointerUp(0, from + by);
    engine.advance(kFrame);
  }
  // A ground point clear of roads, so that a press on it moves the camera and starts no trace.
  static constexpr glm::vec3 kOpenGround{0, 0, 100};
};

TEST_F(CameraOnLevelTwelve, StaysPutBeforePlayAndStartsPlayFromTheOverview) {
  engine.advance(kFrame);
  const glm::vec3 before = eye();
  // BuildMainCamera leaves the movement disabled; the building tool's hand-over brings it in when
  // play starts.
  EXPECT_FALSE(movement().enabled());
  slide(pixel(kOpenGround), {0, -300});
  // Compared exactly, since before play the slide must not shift the camera at all.
  EXPECT_EQ(eye(), before);
  play();
  EXPECT_TRUE(movement().enabled());
  EXPECT_TRUE(movement().zoomedOut());
  // The level is too big to show whole with cars a phone can read: play starts closer, looking at the same spot.
  const float readable = engine::Camera::main(engine)->gameObject().getComponent<OverviewCamera>()->readableHeight();
  EXPECT_NEAR(movement().maxRange.height, before.y, 1e-3) << "a pinch out goes back to the overview";
  EXPECT_NEAR(eye().y, readable, 1e-3);
  EXPECT_LT(eye().y, before.y);
}

TEST_F(CameraOnLevelTwelve, AOneFingerDragOnOpenGroundPansTheGroundAlongWithTheFinger) {
  play();
  const glm::vec3 before = eye();
  // Taken before the slide, as the same ground point falls on another pixel once the camera has
  // moved.
  const glm::vec2 start = pixel(kOpenGround);
  // Short of the overview's pan limits.
  const glm::vec2 by{-100, -150};
  slide(start, by);
  EXPECT_NE(eye(), before);
  EXPECT_EQ(eye().y, before.y);
  // The ground point under the finger moved the finger's way.
  const glm::vec2 now = pixel(kOpenGround);
  // Measures the ground's shift along the finger's path. For (-100, -150) the dot product with
  // itself is 32,500, so the point has to score more than 16,250, over half of the finger's way.
  EXPECT_GT(glm::dot(now - start, by), 0.5f * glm::dot(by, by)) << now.x << "," << now.y;
  EXPECT_TRUE(playerRoads().empty());
}

TEST_F(CameraOnLevelTwelve, ADragStartingOnARoadDrawsAndDoesNotPan) {
  play();
  const glm::vec3 before = eye();
  drag({{-80, 0, 40}, {-40, 0, 40}, {40, 0, 40}, {80, 0, 40}});
  // The press falls on a road, so the tool takes the finger and the pan leaves it alone.
  EXPECT_EQ(eye(), before);
  EXPECT_EQ(playerRoads().size(), 1u);
}

TEST_F(CameraOnLevelTwelve, APinchZoomsBetweenTheLimits) {
  play();
  // Holds the height play starts from, which on this level is below the full overview, so the last
  // pinches out end higher than this.
  const float overview = eye().y;
  pinch(200, 700);
  const float closer = eye().y;
  EXPECT_LT(closer, overview);
  // More pinches than the range needs, so the height comes to rest on its limit and not somewhere
  // on the way.
  for (int i = 0; i < 10; ++i) pinch(100, 1000);
  EXPECT_NEAR(eye().y, movement().minRange.height, 1e-3);
  EXPECT_GT(eye().y, 0.4f * overview);
  for (int i = 0; i < 10; ++i) pinch(1000, 100);
  EXPECT_NEAR(eye().y, movement().maxRange.height, 1e-3) << "no farther than the overview";
}

TEST_F(CameraOnLevelTwelve, ADoubleTapOnTheOverviewComesCloseOverTheSpotTapped) {
  play();
  const glm::vec2 at = pixel(kOpenGround);
  // Two taps on one pixel, four frames in all, to be taken as a double tap.
  for (int tap = 0; tap < 2; ++tap) {
    engine.input().pointerDown(0, at);
    engine.advance(kFrame);
    engine.input().pointerUp(0, at);
    engine.advance(kFrame);
  }
  // Lets the glide to the close view finish before the position is read.
  for (int frame = 0; frame < 64; ++frame) engine.advance(kFrame);
  EXPECT_FALSE(movement().zoomedOut());
  EXPECT_NEAR(eye().y, movement().minRange.height, 1e-3);
  // Looking at the spot, standing back from it as far as the camera's tilt asks, as near as the close view's limits
  // allow.
  const glm::vec3 ahead = engine::Camera::main(engine)->transform().forward();
  // Goes back from the spot along the line of sight up to the camera's height. Looking along (0,
  // -0.8, 0.6) from a height of 40, the way is 40 / 0.8 = 50, and the eye belongs at (0, 40, 70)
  // for the spot (0, 0, 100).
  const glm::vec3 wanted = kOpenGround - ahead * ((eye().y - kOpenGround.y) / -ahead.y);
  const glm::vec2 xs = movement().minRange.xRange, zs = movement().minRange.zRange;
  // The two ends of a range may come in either order, and std::clamp needs the lower one first,
  // hence min and max.
  EXPECT_NEAR(eye().x, std::clamp(wanted.x, std::min(xs.x, xs.y), std::max(xs.x, xs.y)), 1);
  EXPECT_NEAR(eye().z, std::clamp(wanted.z, std::min(zs.x, zs.y), std::max(zs.x, zs.y)), 1);
  EXPECT_GT(eye().z, movement().maxRange.zRange.x) << "the close view comes towards the spot's side of the level";
}

TEST_F(DrawingOnLevelOne, TheCameraStaysWhereItIsOnALevelWithoutCameraControls) {
  const glm::vec3 before = engine::Camera::main(engine)->transform().position();
  engine.input().pointerDown(0, {540, 1500});
  engine.advance(kFrame);
  for (int step = 1; step <= 10; ++step) {
    // Slides up to 200 pixels left and 300 down, far enough to show a pan if the controls were
    // live on this level.
    engine.input().pointerMove({540 - 20.0f * step, 1500 - 30.0f * step});
    engine.advance(kFrame);
  }
  engine.input().pointerUp(0, engine.input().mousePosition());
  engine.advance(kFrame);
  EXPECT_EQ(engine::Camera::main(engine)->transform().position(), before);
}

}  // namespace
}  // namespace jamless
