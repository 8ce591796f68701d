#pragma once
#include <functional>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/transform.h"

namespace engine {
class Engine;
class GameObject;
class World;
}  // namespace engine

namespace jamless {

class CarSpawner;
class JunctionPoint;
class Point;
class Road;
class RouteController;
class PointCatalogue;

// The two ends of a road: its start is where the forward lane begins (the "ForwardPoint" end), its end where the
// backward lane begins.
enum class RoadEnd { start, end };

// Builds road networks in code, laid out the way the network's start-up links them: right-hand traffic, each road
// a spline along its centre line with one control point per lane point, the forward lane 2.2 to the right of the
// centre line from the first centre point to the last, the backward lane 2.2 to the left back again, and an entry
// object just inside each lane's first end.
class NetworkBuilder {
 public:
  static constexpr float kLaneOffset = 2.2f;
  // How far an entry object sits inside its road, and a junction point beyond the lane that leads into it.
  static constexpr float kEntryInset = 1.0f;
  static constexpr float kJunctionGap = 2.0f;

  // Builds into a running scene or into a template's world; with `parent`, every object it makes lies under it.
  explicit NetworkBuilder(engine::World& world, engine::Transform* parent = nullptr);

  // An authored road through `centre` (two points or more), under the group tagged "Road".
  Road& road(const std::string& name, const std::vector<glm::vec3>& centre);
  // A spawn point whose first road runs through `centre`. The spawner stands at the road's end, so its cars leave
  // along the backward lane and arrive along the forward lane; the road's start joins the network.
  CarSpawner& spawnPoint(const std::string& letter, const std::vector<glm::vec3>& centre);
  // A junction point at `position` with one way along each path; a way leaves at its path's last point.
  JunctionPoint& junctionPoint(const std::string& name, const glm::vec3& position,
                               const std::vector<std::vector<glm::vec3>>& ways);
  // A junction joining road ends: at each end a junction point just beyond the lane that leads in, with a way to
  // every other end's entry, taken in list order from the next end round. A way bends from the heading of the lane
  // in to the heading of the lane out.
  std::vector<JunctionPoint*> junction(const std::string& name, const std::vector<std::pair<Road*, RoadEnd>>& ends);
  // A player road from the branch point `start` through `waypoints` to the end point `end`, linked the way the
  // drawing tool links the roads it finishes.
  Road& playerRoad(Point& start, Point& end, const std::vector<glm::vec3>& waypoints);

  // The building tool, whose catalogues the network's start-up searches, and the route controller.
  PointCatalogue& pointCatalogue();
  RouteController& routeController();

  // The entry object at an end: the forward lane's at the start, the backward lane's at the end.
  static engine::Transform& entryAt(const Road& road, RoadEnd end);
  // The road of a spawn point.
  static Road& firstRoadOf(const CarSpawner& spawner);

 private:
  Road& makeRoad(engine::GameObject& object, const std::vector<glm::vec3>& centre);

  engine::GameObject& createObject(const std::string& name);

  engine::World& world_;
  engine::Transform* parent_;
  engine::GameObject& roadGroup_;
  engine::GameObject& playerRoads_;
};

// `points` centre points evenly spaced from `from` to `to` (two or more).
std::vector<glm::vec3> straightLine(const glm::vec3& from, const glm::vec3& to, int points = 3);

// Registers `build` as the game scene, loads it and runs its first frame: the network links and its route table
// is traced before the call returns.
void loadNetworkScene(engine::Engine& engine, const std::function<void(NetworkBuilder&)>& build);

}  // namespace jamless
