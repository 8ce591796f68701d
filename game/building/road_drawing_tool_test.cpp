/*
 * Checks how a finger drag becomes a new road, by running a small scene frame by frame.
 * DrawingScene sets up the network, a camera and touchable surfaces; press, lift and drag turn
 * world points into screen positions and run the engine after each input, so that the tool sees
 * every step. The tests then read the roads under the tool, the active points, the routes and the
 * draws left. Counts are compared with baselines, which must be read after the scene is set up and
 * before the first touch.
 */
#include "game/building/road_drawing_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/render/camera.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_follower.h"
#include "game/frame/traffic_controller.h"
#include "game/roads/network_fixture.h"
#include "game/roads/route_controller.h"
#include "game/services/publisher_events.h"
#include "game/session/game_session.h"
#include "game/traffic/car.h"
#include "game/traffic/traffic_test_scene.h"

namespace jamless {
namespace {

using testing::TrafficScene;
using testing_networks::At;
using testing_networks::ThreeWay;
using Trace = RoadDrawingTool::Trace;

// The three-way network seen from straight above, 10 pixels to a world unit, with road surfaces a finger can touch,
// open floor round them and the drawing tool in play. A's road runs south from the junction, B's east.
struct DrawingScene : TrafficScene {
  ThreeWay net;
  RoadDrawingTool* tool = nullptr;
  engine::Camera* camera = nullptr;

  // `draws` reaches the tool through setLevel as the number of roads it may build. The screen size
  // and the camera must both be in place before pixel() is called, since it projects through them.
  explicit DrawingScene(int draws = 1) {
    loadNetwork([this](NetworkBuilder& network) {
      net.build(network);
      tool = &engine.createObject("RuntimeRoadCreator").addComponent<RoadDrawingTool>();
    });
    traffic->setPlayerState(TrafficController::PlayerState::play);
    LevelData level;
    level.roadDrawCount = draws;
    tool->setLevel(level, 1);
    engine.input().setScreen(1000, 1000);
    engine::GameObject& eye = engine.createObject("Camera");
    eye.setTag("MainCamera");
    eye.transform().setPosition({0, 100, 0});
    // Looking straight down is parallel to the usual up vector, so +z is given as up; north is
    // then the top of the screen.
    eye.transform().lookAt({0, 0, 0}, {0, 0, 1});
    camera = &eye.addComponent<engine::Camera>();
    camera->setOrthographic(true);
    // Half the view height: 50 units up and down make 100 units over 1000 pixels, hence 10 pixels
    // to a unit.
    camera->setOrthographicSize(50);
    // Centre and size put A's surface at x -4 to 4 and z -30 to -8, and B's at x 8 to 30 and z -4
    // to 4. The paths in the tests work against these edges.
    surface(ThreeWay::road(net.a).gameObject(), "Road", At(0, -19), {8, 0.1f, 22});
    surface(ThreeWay::road(net.b).gameObject(), "Road", At(19, 0), {22, 0.1f, 8});
    // The floor reaches 100 units each way while the camera shows 50, so a touch anywhere on the
    // screen has a surface under it.
    surface(engine.createObject("Floor"), "Floor", {0, -0.1f, 0}, {200, 0.1f, 200});
    engine.physics().syncTransforms();
  }
  void surface(engine::GameObject& object, const std::string& tag, const glm::vec3& centre, const glm::vec3& size) {
    object.setTag(tag);
    auto& box = object.addComponent<engine::BoxCollider>();
    // `centre` is a world position and the collider takes an offset from its object, so the
    // object's position is subtracted. This holds for objects that are neither turned nor scaled.
    box.setCenter(centre - object.transform().position());
    box.setSize(size);
  }
  engine::GameObject& obstacle(const std::string& tag, const glm::vec3& centre) {
    engine::GameObject& object = engine.createObject(tag);
    surface(object, tag, centre, {4, 1, 4});
    engine.physics().syncTransforms();
    return object;
  }
  glm::vec2 pixel(const glm::vec3& world) const { return glm::vec2(camera->worldToScreenPoint(world)); }

  // Presses at the first point and drags through the others at `step` world units a frame, then holds still for
  // `hold` frames, without releasing.
  void press(const std::vector<glm::vec3>& path, float step = 0.5f, int hold = 10) {
    engine.input().pointerDown(0, pixel(path.front()));
    run(1);
    for (std::size_t i = 1; i < path.size(); ++i) {
      // The leg is cut into whole frames, so a frame moves at least `step`, or the whole leg if
      // that is shorter. A leg of 20 units at 0.5 takes 40 frames of 5 pixels; one of 27 at a step
      // of 30 gives 0, raised to 1, which also keeps the division below from zero.
      const int steps = std::max(1, static_cast<int>(glm::distance(path[i - 1], path[i]) / step));
      for (int s = 1; s <= steps; ++s) {
        engine.input().pointerMove(pixel(path[i - 1] + (path[i] - path[i - 1]) * (float(s) / steps)));
        run(1);
      }
    }
    run(hold);
  }
  void lift() {
    // Releases where the last move left the finger, so lifting adds no movement of its own.
    engine.input().pointerUp(0, engine.input().mousePosition());
    run(1);
  }
  void drag(const std::vector<glm::vec3>& path, float step = 0.5f) {
    press(path, step);
    lift();
  }
  // Drawn roads are told from the network's by their parent, the tool's object. Those already
  // marked destroyed are left out.
  std::vector<Road*> playerRoads() {
    std::vector<Road*> roads;
    for (Road* road : engine.findAll<Road>())
      if (road->gameObject().parent() == &tool->gameObject() && !road->gameObject().destroyed()) roads.push_back(road);
    return roads;
  }
  int activePoints() {
    int active = 0;
    for (Point* point : engine.findAll<Point>()) active += point->isActive() && !point->gameObject().destroyed();
    return active;
  }
  std::size_t routeCount() {
    std::size_t count = 0;
    for (const auto& spawner : GameSession::Of(engine).routes->allRoutes) count += spawner.routes.size();
    return count;
  }
  int fastSwipeReports() {
    const auto& events = PublisherEvents::Of(engine).events();
    return static_cast<int>(std::count_if(events.begin(), events.end(), [](const PublisherEvent& event) {
      return event.kind == "orvelant" && event.name == "fast_draw_road_cancel";
    }));
  }
};

// From A's road east over the floor, then north onto B's road.
const std::vector<glm::vec3> kAToB{At(0, -20), At(20, -20), At(20, -3)};

TEST(RoadDrawing, ADragFromRoadToRoadBuildsOneRoadThatTheRoutesTake) {
  DrawingScene scene;
  const int activeBefore = scene.activePoints();
  const std::size_t routesBefore = scene.routeCount();
  scene.press(kAToB);
  EXPECT_FALSE(GameSession::Of(scene.engine).tracingRoad);  // finished before the finger lifts
  scene.lift();
  ASSERT_EQ(scene.playerRoads().size(), 1u);
  Road& road = *scene.playerRoads().front();
  EXPECT_EQ(scene.tool->drawsLeft(), 0);
  EXPECT_EQ(scene.tool->moveCount(), 1);
  EXPECT_EQ(scene.activePoints(), activeBefore + 2);  // its branch and end points
  EXPECT_GE(road.forwardPoints.size(), 2u);
  // backRoad and nextRoad lead to the branch and end points, not to roads; roadOf goes from a
  // point to the road it lies on.
  EXPECT_EQ(roadOf(road.backRoad), &ThreeWay::road(scene.net.a));
  EXPECT_EQ(roadOf(road.nextRoad), &ThreeWay::road(scene.net.b));
  // Linked as the cars expect a player road: the branch point turns cars onto it, the end point takes them back.
  const Point& branch = *road.backRoad->gameObject().getComponent<Point>();
  const Point& end = *road.nextRoad->gameObject().getComponent<Point>();
  EXPECT_TRUE(branch.startsPlayerRoad);
  EXPECT_EQ(branch.spline.get(), road.spline.get());
  EXPECT_FALSE(end.startsPlayerRoad);
  EXPECT_EQ(end.spline.get(), ThreeWay::road(scene.net.b).spline.get());
  EXPECT_TRUE(end.gameObject().getComponent<engine::BoxCollider>()->enabled());
  EXPECT_GT(scene.routeCount(), routesBefore);  // the routes from A that pass both ends got a variant through it
  EXPECT_EQ(scene.tool->trace(), Trace::idle);
}

TEST(RoadDrawing, ACarFromTheBranchTowardTheEndDrivesTheDrawnRoad) {
  DrawingScene scene;
  scene.drag(kAToB);
  ASSERT_EQ(scene.playerRoads().size(), 1u);
  const Road& road = *scene.playerRoads().front();
  const Point& branch = *road.backRoad->gameObject().getComponent<Point>();
  ASSERT_EQ(branch.direction, Point::Direction::backward);  // A's lane out toward the junction, running north

  Car& car = scene.addCar();
  engine::Spline* lane = ThreeWay::road(scene.net.a).spline;
  putOnSpline(*car.follower(), lane, false);
  // Starts the car 7 units south of the branch, which is before it on this northbound lane.
  car.follower()->setPercent(lane->project(branch.transform().position() + At(0, -7)));
  testing::CarProbe probe{car};
  probe.show(car.leftBody());
  probe.route().direction = Car::Direction::backward;
  probe.route().spawner = scene.net.a;
  probe.route().target = scene.net.b->transform();
  bool droveIt = false;
  // Checked in each frame, because the car can leave the drawn road again at its end and a single
  // check afterwards could miss it.
  for (int frame = 0; frame < 64 * 10 && !droveIt; ++frame) {
    scene.run(1);
    droveIt = car.follower()->spline.get() == road.spline.get();
  }
  EXPECT_TRUE(droveIt);
}

TEST(RoadDrawing, TheEndPointLiesOnTheRoadReachedAndKnowsAOneWayRoad) {
  struct Case {
    std::string name;
    std::vector<glm::vec3> path;
    bool endsOnB;
    bool bIsOneWay = false;
  };
  const std::vector<Case> cases{
      {"onto another road", kAToB, true},
      {"onto a one-way road", kAToB, true, true},
      {"out and back onto its own road", {At(0, -14), At(12, -14), At(12, -26), At(1, -26)}, false},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    DrawingScene scene;
    ThreeWay::road(scene.net.b).isOneWay = each.bIsOneWay;
    scene.drag(each.path);
    ASSERT_EQ(scene.playerRoads().size(), 1u);
    const Road& road = *scene.playerRoads().front();
    EXPECT_EQ(roadOf(road.nextRoad), &ThreeWay::road(each.endsOnB ? scene.net.b : scene.net.a));
    // Matters for the out-and-back path, where both points lie on A's road and must still be two
    // different ones.
    EXPECT_NE(road.nextRoad.get(), road.backRoad.get());
    EXPECT_EQ(road.nextRoad->gameObject().getComponent<Point>()->endsOnOneWayRoad, each.bIsOneWay);
  }
}

TEST(RoadDrawing, TracesThatDoNotReachARoadCleanlyBuildNothingAndCostNothing) {
  struct Case {
    std::string name;
    std::vector<glm::vec3> path;
    std::string obstacle;  // tag of a block in the way at (-20, -12), if any
    float step = 0.5f;
    float replayInterval = 0.01f;  // seconds; longer than the drag, the finger lifts before the trace gets there
    bool targetFull = false;       // every point of B's road is taken already
  };
  const std::vector<Case> cases{
      {"released over open ground", {At(0, -20), At(20, -20), At(20, -10)}, ""},
      {"crossing a building", kAToB, "Obstacle"},
      {"crossing a junction obstacle", kAToB, "ObstacleJunction"},
      {"back onto its own road too soon", {At(0, -20), At(5, -20), At(0, -24)}, ""},
      {"touched down on open ground", {At(10, -20), At(20, -20), At(20, -3)}, ""},
      {"released on a road before the trace reached it", kAToB, "", 0.5f, 0.5f},
      {"onto a road with no free point", kAToB, "", 0.5f, 0.01f, true},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    DrawingScene scene;
    // The block covers x 18 to 22 and z -14 to -10, across the last leg of kAToB at x 20.
    if (!each.obstacle.empty()) scene.obstacle(each.obstacle, At(20, -12));
    scene.tool->replayInterval = each.replayInterval;
    if (each.targetFull)
      for (Point* point : scene.engine.findAll<Point>())
        if (roadOf(&point->transform()) == &ThreeWay::road(scene.net.b)) point->setActive(true);
    // Read after B's points have been filled, or the filling itself would count as a change.
    const int activeBefore = scene.activePoints();
    const std::size_t routesBefore = scene.routeCount();
    scene.drag(each.path, each.step);
    scene.run(2);
    EXPECT_TRUE(scene.playerRoads().empty());
    EXPECT_EQ(scene.tool->drawsLeft(), 1);
    EXPECT_EQ(scene.activePoints(), activeBefore);
    EXPECT_EQ(scene.routeCount(), routesBefore);
    EXPECT_FALSE(GameSession::Of(scene.engine).tracingRoad);
    // At half a unit a frame the finger moves about 5 pixels, so none of these refusals may be
    // reported as a fast swipe.
    EXPECT_EQ(scene.fastSwipeReports(), 0);
  }
}

TEST(RoadDrawing, AFastSwipeIsDroppedAndReported) {
  DrawingScene scene;
  // The finger leaves its road, then jumps 270 pixels in one frame.
  scene.drag({At(0, -20), At(3, -20), At(30, -20), At(30, -3)}, 30);
  scene.run(2);
  EXPECT_TRUE(scene.playerRoads().empty());
  EXPECT_EQ(scene.tool->drawsLeft(), 1);
  EXPECT_EQ(scene.fastSwipeReports(), 1);
}

TEST(RoadDrawing, WithNoDrawsLeftATouchShowsTheNoticeAndBuildsNothing) {
  DrawingScene scene(0);
  const int activeBefore = scene.activePoints();
  // Pressed and not lifted, since the notice is up only while the finger is down.
  scene.press(kAToB);
  EXPECT_TRUE(scene.tool->showsNoMoves());
  scene.lift();
  EXPECT_FALSE(scene.tool->showsNoMoves());
  EXPECT_TRUE(scene.playerRoads().empty());
  EXPECT_EQ(scene.activePoints(), activeBefore);
}

TEST(RoadDrawing, ALevelThatEndsUnderTheFingerLeavesNoHalfMadeRoad) {
  DrawingScene scene;
  const int activeBefore = scene.activePoints();
  // Stops at z -10, short of B's edge at -4, so the trace is still open when the level fails; the
  // finger is never lifted.
  scene.press({At(0, -20), At(20, -20), At(20, -10)});
  EXPECT_TRUE(GameSession::Of(scene.engine).tracingRoad);
  scene.traffic->setPlayerState(TrafficController::PlayerState::fail);
  scene.run(2);
  EXPECT_TRUE(scene.playerRoads().empty());
  EXPECT_EQ(scene.activePoints(), activeBefore);
  EXPECT_FALSE(GameSession::Of(scene.engine).tracingRoad);
}

TEST(RoadDrawing, ASecondRoadNeedsASecondDraw) {
  DrawingScene scene(2);
  scene.drag(kAToB);
  scene.drag({At(0, -27), At(25, -27), At(25, -3)});
  EXPECT_EQ(scene.playerRoads().size(), 2u);
  EXPECT_EQ(scene.tool->drawsLeft(), 0);
  // This path keeps clear of the two earlier ones and leads from A to B, so the spent draws are
  // what stops it.
  scene.drag({At(0, -14), At(15, -14), At(15, -3)});
  EXPECT_EQ(scene.playerRoads().size(), 2u);
}


TEST(RoadDrawing, ALengthBudgetInRoadsStopsDrawingWhenSpent) {
  struct Case {
    std::optional<int> roadLimit;
    std::size_t roadsBuilt;
  };
  for (const Case& each : {Case{std::nullopt, 2}, Case{1, 1}, Case{2, 2}}) {
    SCOPED_TRACE(each.roadLimit ? std::to_string(*each.roadLimit) : "no limit");
    // Three draws for two drags, so the draws cannot run out and only roadLimit can refuse one: a
    // limit of 1 builds the first road and leaves 2 draws.
    DrawingScene scene(3);
    scene.tool->roadLimit = each.roadLimit;
    scene.drag(kAToB);
    scene.drag({At(0, -27), At(25, -27), At(25, -3)});
    EXPECT_EQ(scene.playerRoads().size(), each.roadsBuilt);
    EXPECT_EQ(scene.tool->drawsLeft(), 3 - static_cast<int>(each.roadsBuilt));
  }
}

}  // namespace
}  // namespace jamless
