#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_follower.h"
#include "engine/ui/widgets.h"
#include "game/building/road_drawing_tool.h"
#include "game/config/remote_config_manager.h"
#include "game/frame/traffic_controller.h"
#include "game/levels/level_manager.h"
#include "game/roads/road.h"
#include "game/roads/route_controller.h"
#include "game/roads/spawn_point_name.h"
#include "game/scenes/install_game.h"
#include "game/scenes/scenes.h"
#include "game/services/ad_service.h"
#include "game/services/publisher_events.h"
#include "game/services/remote_config.h"
#include "game/session/game_session.h"
#include "game/traffic/car.h"
#include "game/traffic/initial_traffic_creator.h"

namespace jamless {
namespace {

constexpr float kFrame = 1.0f / 64.0f;

class InstalledGame : public ::testing::Test {
 protected:
  void install(const GameOptions& options = {}) {
    game = InstallGame(engine, options);
    engine.advance(kFrame);  // the start-up scene's frame loads the game scene
  }
  bool active(const char* panel) const { return engine.find("Canvas")->findChild(panel)->activeSelf(); }
  void tapWhenTheWarmUpIsOver() {
    const auto* creator = engine.findFirst<InitialTrafficCreator>();
    while (creator->realSecondsLimit - creator->realSecondsElapsed > 0) engine.advance(kFrame);
    engine.find("TapToPlay")->getComponent<engine::Button>()->click();
  }
  bool recorded(const std::string& name) {
    const auto& events = PublisherEvents::Of(engine).events();
    return std::any_of(events.begin(), events.end(), [&](const PublisherEvent& e) { return e.name == name; });
  }

  GameSession& session() { return GameSession::Of(engine); }

  engine::Engine engine;
  EventRecorder history{GameSession::Of(engine).events()};
  std::unique_ptr<Game> game;
};

TEST_F(InstalledGame, StartsOnTheMainMenuOfTheStoredLevel) {
  install();
  EXPECT_EQ(engine.sceneName(), kGameSceneName);
  ASSERT_TRUE(session().levelManager);
  EXPECT_EQ(session().levelManager->levelNumber, 1);
  EXPECT_EQ(session().levelManager->levelParent->child(0)->gameObject().name(), "L1");
  const engine::Camera* camera = engine::Camera::main(engine);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->gameObject().tag(), "MainCamera");
  EXPECT_TRUE(active("MainMenu"));
  for (const char* panel : {"Gameplay", "LevelComplete", "LevelFail"}) EXPECT_FALSE(active(panel)) << panel;
  EXPECT_EQ(game->assets.gameState.Value(), GameState::MainMenu);
  EXPECT_EQ(session().traffic->playerState(), TrafficController::PlayerState::main);
}

TEST_F(InstalledGame, TheTapAfterTheWarmUpStartsPlay) {
  install({7, std::nullopt});
  tapWhenTheWarmUpIsOver();
  EXPECT_FALSE(active("MainMenu"));
  EXPECT_TRUE(active("Gameplay"));
  EXPECT_EQ(engine.find("Canvas")->findChild("Gameplay/LevelNumber")->getComponent<engine::Text>()->text(), "Level :7");
  EXPECT_EQ(session().traffic->playerState(), TrafficController::PlayerState::play);
  EXPECT_EQ(game->assets.gameState.Value(), GameState::Gameplay);
  EXPECT_TRUE(recorded("level-start-7"));
  EXPECT_EQ(engine.time().timeScale(), 1.0f);
}

TEST_F(InstalledGame, EachCalmCarWearsTheColourOfTheRoadEndItDrivesTo) {
  install({1, std::nullopt});
  tapWhenTheWarmUpIsOver();
  for (int frame = 0; frame < 20 * 64; ++frame) engine.advance(kFrame);
  const auto paintOf = [](const engine::GameObject& object) {
    const auto* mesh = object.getComponentInChildren<engine::MeshRenderer>();
    return mesh ? mesh->material()->color : engine::Color{};
  };
  std::vector<const engine::Transform*> ends;
  for (const Car* car : engine.findAll<Car>()) {
    ASSERT_TRUE(car->target());
    const engine::GameObject* ring = car->target()->gameObject().findChild("Spawn ring");
    ASSERT_TRUE(ring);
    if (car->mood() == Car::Mood::calm) {
      EXPECT_EQ(paintOf(car->gameObject()), paintOf(*ring));
    }
    if (std::find(ends.begin(), ends.end(), car->target()) == ends.end()) ends.push_back(car->target());
  }
  EXPECT_GE(ends.size(), 2u) << "the cars of level 1 drive to more than one end";
}

TEST_F(InstalledGame, AHostMayPlayItsOwnLevelOrder) {
  install({20, "L3"});
  EXPECT_EQ(session().levelManager->levelParent->child(0)->gameObject().name(), "L3");
  EXPECT_TRUE(recorded("mnvsel"));
}

TEST_F(InstalledGame, EveryLevelChangeReloadsTheGameScene) {
  install();
  game->assets.levelNumber.SetValue(1);
  engine.loadScene(kGameSceneName);
  engine.advance(kFrame);
  EXPECT_EQ(engine.findAll<LevelManager>().size(), 1u);
  EXPECT_EQ(engine.find("Levels")->childCount(), 1);
  EXPECT_TRUE(active("MainMenu"));
}

// How many events of the kind `Happening` the session published.
template <class Happening>
long Published(const std::vector<PlayEvent>& events) {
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
  ASSERT_NE(started, events.end());
  EXPECT_EQ(std::get<LevelStarted>(started->what).level, 7);
  EXPECT_GT(started - events.begin(), 0);  // the warm-up's cars came first
  EXPECT_TRUE(std::is_sorted(events.begin(), events.end(),
                             [](const PlayEvent& a, const PlayEvent& b) { return a.frame < b.frame; }));
  const long spawned = Published<CarSpawned>(events);
  const long arrived = Published<CarArrived>(events);
  EXPECT_GT(arrived, 0);
  EXPECT_GE(Published<CarReachedExit>(events), arrived);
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
  engine.advance(kFrame);
  EXPECT_TRUE(heardBySecond.events().empty());
  EXPECT_FALSE(fresh.configuration || fresh.traffic || fresh.routes || fresh.levelManager || fresh.ads);
  EXPECT_TRUE(PublisherEvents::Of(second).events().empty());
  EXPECT_TRUE(RemoteConfig::Of(second).source().empty());
  EXPECT_FALSE(history.events().empty());
}


// Level 1 in play, drawn on with a finger through the main camera.
class DrawingOnLevelOne : public InstalledGame {
 protected:
  void SetUp() override {
    engine.input().setScreen(1080, 1920);
    install();
    tapWhenTheWarmUpIsOver();
    engine.advance(kFrame);
  }
  // A control point of a spawner's first road, in the world.
  glm::vec3 onRoadOf(const std::string& letter, int index) {
    for (SpawnPointName* name : engine.findAll<SpawnPointName>())
      if (name->letter == letter) return roadOf(&name->transform())->spline->pointPosition(index);
    ADD_FAILURE() << "no spawner " << letter;
    return {};
  }
  glm::vec2 pixel(const glm::vec3& world) { return glm::vec2(engine::Camera::main(engine)->worldToScreenPoint(world)); }
  // Presses at the first point, drags through the others half a world unit a frame, holds and lifts.
  void drag(const std::vector<glm::vec3>& path) {
    engine.input().pointerDown(0, pixel(path.front()));
    engine.advance(kFrame);
    for (std::size_t i = 1; i < path.size(); ++i) {
      const int steps = std::max(1, static_cast<int>(glm::distance(path[i - 1], path[i]) / 0.5f));
      for (int s = 1; s <= steps; ++s) {
        engine.input().pointerMove(pixel(path[i - 1] + (path[i] - path[i - 1]) * (float(s) / steps)));
        engine.advance(kFrame);
      }
    }
    for (int frame = 0; frame < 10; ++frame) engine.advance(kFrame);
    engine.input().pointerUp(0, engine.input().mousePosition());
    engine.advance(kFrame);
  }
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
  drag({from, {from.x, 0, to.z}, to});
  ASSERT_EQ(playerRoads().size(), 1u);
  EXPECT_EQ(tool().drawsLeft(), draws - 1);
  const engine::Spline* drawn = playerRoads().front()->spline;
  bool driven = false;
  for (int frame = 0; frame < 64 * 180 && !driven; ++frame) {
    engine.advance(kFrame);
    for (Car* car : engine.findAll<Car>()) driven |= car->follower()->spline.get() == drawn;
  }
  EXPECT_TRUE(driven);
}

TEST_F(DrawingOnLevelOne, ADragEndingOnOpenGroundOrCrossingABuildingBuildsNothing) {
  const glm::vec3 from = onRoadOf("A", 2);
  const glm::vec3 to = onRoadOf("B", 2);
  const glm::vec3 corner{from.x, 0, to.z};  // inside the building north of A's road
  const int draws = tool().drawsLeft();
  for (const auto& path : {std::vector<glm::vec3>{from, {from.x, 0, -40}, {-20, 0, -40}},
                           std::vector<glm::vec3>{from, corner, to}}) {
    drag(path);
    EXPECT_TRUE(playerRoads().empty());
    EXPECT_EQ(tool().drawsLeft(), draws);
  }
}

}  // namespace
}  // namespace jamless
