#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/render/color.h"
#include "engine/render/renderers.h"
#include "game/roads/start_order.h"

namespace jamless {

class CarSpawner;
class JunctionPoint;
class Point;
class Road;

// One route: the points a car passes from its spawner to `endRoad`, in travel order.
struct RouteChild {
  std::vector<engine::Ref<Point>> routeChild;
  engine::Ref<CarSpawner> endRoad;
};

// The routes found from one spawner, in the order they were found.
struct Routes {
  engine::Ref<CarSpawner> startRoad;
  std::vector<RouteChild> routes;
};

// The level's route table, traced once at start-up and spliced whenever the player finishes a road.
//
// A tracing attempt walks the network from a spawner, appending every lane point it passes, until it reaches a
// spawner. The choices on the way (which exit of a junction point, whether to turn into a player road) follow
// per-spawner counters on the junction points and points; a successful attempt advances the counters of the last
// choices it made and a dead end carries to the junction decided at before, so that repeated attempts find new
// routes one after the other.
class RouteController : public engine::ComponentOf<RouteController> {
 public:
  enum class Direction { forward = 0, backward = 1 };

  std::vector<engine::Ref<CarSpawner>> allSpawnRoads;
  std::vector<Routes> allRoutes;
  engine::MaterialRef lineDefaultMat;

  // Tracer state of the latest attempt.
  std::vector<engine::Ref<Point>> testPoints;
  bool isFirstDraw = true;
  engine::Ref<CarSpawner> lastTargetSpawn;
  engine::Ref<JunctionPoint> lastJunctionPoint;
  int lastJunctionIndex = 0;
  engine::Ref<Point> lastOneWayJunctionPoint;
  int lastOneWayJunctionIndex = 0;
  int pointIndex = 0;

  int executionOrder() const override { return start_order::kRouteTable; }
  void onCreate() override;
  void onStart() override;
  void onFrame() override;

  // ---- the route table ----
  void CreateAllRoutes(bool isFirst);
  // Adds, for every route that passes both ends of a new player road, a variant that takes the road.
  void UpdateAllRoutes(Point& startPoint, Point& endPoint);
  std::vector<engine::Ref<Point>> ClipRouteSpacingAndMerge(const std::vector<engine::Ref<Point>>& list,
                                                           const Point& startPoint, const Point& endPoint) const;
  static bool isAnySameList(const std::vector<RouteChild>& mainList, const std::vector<engine::Ref<Point>>& list);
  static bool isListsSame(const std::vector<engine::Ref<Point>>& list1, const std::vector<engine::Ref<Point>>& list2);

  // ---- debug aids ----
  void DebugDrawlineAllroute();
  void DrawLineForDebug(const std::vector<engine::Ref<Point>>& points, const engine::Color& color,
                        engine::Transform& parent);

  // ---- tracing ----
  void ResetDrawSettings();
  // One attempt from spawner `spawnPointIndex`; true when it reached a spawner.
  bool DrawRoute(int spawnPointIndex);
  engine::Transform* FirstDraw(engine::Transform& currentRoad, CarSpawner& currentSpawnPoint);
  engine::Transform* DrawPoint(engine::Transform& current, CarSpawner& currentSpawnPoint);
  engine::Transform* DrawJunctionPoint(engine::Transform& current, CarSpawner& currentSpawnPoint);
  engine::Transform* DrawBackwardPoint(engine::Transform& current, CarSpawner& currentSpawnPoint);
  engine::Transform* DrawForwardPoint(engine::Transform& current, CarSpawner& currentSpawnPoint);
  static engine::Transform* FindNextRoad(Direction currentDirection, engine::Transform* currentRoad);
  static int GetSpawnPointIndex(const std::vector<engine::Ref<CarSpawner>>& spawnList, const CarSpawner& currentSpawn);
  static int GetForwardPointIndex(const Road& road, const Point& point);
  static int GetBackPointIndex(const Road& road, const Point& point);

 private:
  enum class BranchForm { stopAndSwitch, continueAndMark };
  // How a lane or branch walk ended: where the route goes next, and whether it turned into a branch.
  struct WalkResult {
    engine::Transform* next = nullptr;
    bool branched = false;
  };

  void AppendPoint(Point& point, bool countEvery = false);
  bool IsOpenBranch(const Point& point, const CarSpawner& spawner) const;
  WalkResult WalkLane(const std::vector<engine::Ref<Point>>& lane, engine::Transform* exit, const CarSpawner& spawner,
                      BranchForm form, bool countEvery = false);
  engine::Transform* StopAndSwitch(Point* branch, const CarSpawner& spawner, bool countEvery);
  engine::Transform* ContinueAndMark(Point* branch, const CarSpawner& spawner);
  void RecordBranch(Point& branch, const CarSpawner& spawner);
};

}  // namespace jamless
