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

// One route: the points a car passes from its spawner to `destination`, in travel order.
struct Route {
  std::vector<engine::Ref<Point>> points;
  engine::Ref<CarSpawner> destination;
};

// The routes found from one spawner, in the order they were found.
struct SpawnerRoutes {
  engine::Ref<CarSpawner> origin;
  std::vector<Route> routes;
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
  std::vector<engine::Ref<CarSpawner>> spawners;
  std::vector<SpawnerRoutes> allRoutes;
  engine::MaterialRef debugLineMaterial;

  // Tracer state of the latest attempt.
  std::vector<engine::Ref<Point>> tracedPoints;
  bool firstStep = true;
  engine::Ref<CarSpawner> reachedSpawner;
  engine::Ref<JunctionPoint> lastJunctionDecided;
  int lastJunctionSpawner = 0;
  engine::Ref<Point> lastBranchDecided;
  int lastBranchSpawner = 0;
  int pointNumber = 0;

  int executionOrder() const override { return start_order::kRouteTable; }
  void onCreate() override;
  void onStart() override;
  void onFrame() override;

  // ---- the route table ----
  void traceAllRoutes(bool isFirst);
  // Adds, for every route that passes both ends of a new player road, a variant that takes the road.
  void addPlayerRoadRoutes(Point& startPoint, Point& endPoint);
  std::vector<engine::Ref<Point>> spliceThroughPlayerRoad(const std::vector<engine::Ref<Point>>& list,
                                                          const Point& startPoint, const Point& endPoint) const;
  static bool containsRoute(const std::vector<Route>& mainList, const std::vector<engine::Ref<Point>>& list);
  static bool sameRoute(const std::vector<engine::Ref<Point>>& list1, const std::vector<engine::Ref<Point>>& list2);

  // ---- debug aids ----
  void drawDebugLines();
  void drawDebugLine(const std::vector<engine::Ref<Point>>& points, const engine::Color& color,
                     engine::Transform& parent);

  // ---- tracing ----
  void resetTracer();
  // One attempt from spawner `spawnPointIndex`; true when it reached a spawner.
  bool traceRoute(int spawnPointIndex);
  engine::Transform* traceFirstStep(engine::Transform& currentRoad, CarSpawner& currentSpawnPoint);
  engine::Transform* tracePoint(engine::Transform& current, CarSpawner& currentSpawnPoint);
  engine::Transform* traceJunctionPoint(engine::Transform& current, CarSpawner& currentSpawnPoint);
  engine::Transform* traceBackwardEntry(engine::Transform& current, CarSpawner& currentSpawnPoint);
  engine::Transform* traceForwardEntry(engine::Transform& current, CarSpawner& currentSpawnPoint);
  static int spawnerIndex(const std::vector<engine::Ref<CarSpawner>>& spawnList, const CarSpawner& currentSpawn);
  static int forwardIndex(const Road& road, const Point& point);
  static int backwardIndex(const Road& road, const Point& point);

 private:
  enum class BranchForm { stopAndSwitch, continueAndMark };
  // How a lane or branch walk ended: where the route goes next, and whether it turned into a branch.
  struct WalkResult {
    engine::Transform* next = nullptr;
    bool branched = false;
  };

  void appendPoint(Point& point, bool countEvery = false);
  bool isOpenBranch(const Point& point, const CarSpawner& spawner) const;
  WalkResult walkLane(const std::vector<engine::Ref<Point>>& lane, engine::Transform* exit, const CarSpawner& spawner,
                      BranchForm form, bool countEvery = false);
  engine::Transform* stopAndSwitch(Point* branch, const CarSpawner& spawner, bool countEvery);
  engine::Transform* continueAndMark(Point* branch, const CarSpawner& spawner);
  void recordBranch(Point& branch, const CarSpawner& spawner);
};

}  // namespace jamless
