/*
 * Assembles roads, spawn points, junctions and player roads as scene objects, with their splines,
 * lane points, entry markers and colliders. Roads come first: a junction reads the lane points of
 * the roads it joins, and a player road runs between two points that already exist. Geometry is
 * worked out on the ground plane from the heading at each centre point. The objects go into the
 * world given at construction, and the methods hand back references to the components in it.
 */
#include "game/roads/network_builder.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/spline/spline.h"
#include "game/roads/car_spawner.h"
#include "game/roads/junction_point.h"
#include "game/roads/layers.h"
#include "game/roads/point.h"
#include "game/roads/point_catalogue.h"
#include "game/roads/ray_target.h"
#include "game/roads/road.h"
#include "game/roads/route_controller.h"
#include "game/roads/spawn_point_name.h"

namespace jamless {

namespace {

// Colliders stand up to the height of a car's forward ray.
constexpr glm::vec3 kMarkerSize{3.0f, 4.0f, 1.0f};
// Half the height of 4, so the box reaches from the marker's own level to 4 above it.
constexpr glm::vec3 kMarkerCenter{0.0f, 2.0f, 0.0f};

// Along the centre line at control point `i`, from its neighbours.
glm::vec3 headingAt(const std::vector<glm::vec3>& centre, std::size_t i) {
  // An inner point takes the direction from the one before to the one after, which halves a bend
  // between its two sides. At the ends the missing neighbour is replaced by the point itself, so
  // of three points the first uses 0 to 1 and the last 1 to 2. Two distinct points are needed,
  // since a zero span has no direction.
  const glm::vec3 span = centre[std::min(i + 1, centre.size() - 1)] - centre[i > 0 ? i - 1 : 0];
  return glm::normalize(glm::vec3(span.x, 0.0f, span.z));
}

// A quarter turn on the ground plane: heading (0, 0, 1) gives (1, 0, 0). Negated, it points left.
glm::vec3 rightOf(const glm::vec3& heading) { return {heading.z, 0.0f, -heading.x}; }

engine::GameObject& makeMarker(engine::GameObject& parent, const std::string& name, const std::string& tag,
                               const glm::vec3& position, const glm::vec3& facing) {
  engine::GameObject& marker = parent.createChild(name);
  marker.setTag(tag);
  marker.transform().setPositionAndRotation(position, engine::lookRotation(facing));
  return marker;
}

// Added after the marker's own component, which look-ups then meet first; the ray-target mark comes next, which a
// car's forward check looks up at every hit.
engine::BoxCollider& addMarkerCollider(engine::GameObject& marker, RayTargetKind kind) {
  markRayTarget(marker, kind);
  marker.setLayer(kCarRayTargetLayer);
  auto& collider = marker.addComponent<engine::BoxCollider>();
  collider.setSize(kMarkerSize);
  collider.setCenter(kMarkerCenter);
  return collider;
}

Point& makeLanePoint(engine::GameObject& road, const std::string& name, const glm::vec3& position,
                     const glm::vec3& facing, Point::Direction direction, int splineIndex, engine::Spline& spline) {
  engine::GameObject& object = makeMarker(road, name, "Point", position, facing);
  Point& point = object.addComponent<Point>();
  // The drawing tool switches a point's collider on when it makes the point part of a player road.
  addMarkerCollider(object, RayTargetKind::lanePoint).setEnabled(false);
  point.direction = direction;
  point.splineIndex = splineIndex;
  point.spline = spline;
  // Only cars: once the drawing tool switches this point's own collider on, a ray on every layer would meet it
  // and the point would read busy for good.
  point.layerMask = engine::layerBit(kCarLayer);
  return point;
}

std::vector<engine::SplinePoint> controlPoints(const std::vector<glm::vec3>& path) {
  std::vector<engine::SplinePoint> points;
  for (const glm::vec3& at : path) points.push_back({at, {0.0f, 1.0f, 0.0f}});
  return points;
}

}  // namespace

// The two groups are made through createObject, which reads the world and the parent, so those
// members must stay declared before the groups.
NetworkBuilder::NetworkBuilder(engine::World& world, engine::Transform* parent)
    : world_(world), parent_(parent), roadGroup_(createObject("Roads")), playerRoads_(createObject("PlayerRoads")) {
  roadGroup_.setTag("Road");
}

engine::GameObject& NetworkBuilder::createObject(const std::string& name) { return world_.createObject(name, parent_); }

// Expects at least two centre points. Both lanes are stored in the order they are driven, so
// front() is where a lane begins and back() where it ends, and the junction code relies on that.
Road& NetworkBuilder::makeRoad(engine::GameObject& object, const std::vector<glm::vec3>& centre) {
  object.setTag("Road");
  // The road first: route tracing looks it up on every step.
  Road& road = object.addComponent<Road>();
  auto& spline = object.addComponent<engine::Spline>();
  spline.setPoints(controlPoints(centre));
  road.spline = spline;
  const std::size_t n = centre.size();
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec3 heading = headingAt(centre, i);
    road.forwardPoints.emplace_back(makeLanePoint(object, "Point F" + std::to_string(i),
                                                  centre[i] + rightOf(heading) * kLaneOffset, heading,
                                                  Point::Direction::forward, static_cast<int>(i), spline));
  }
  // Compares before it decrements, so the unsigned index stops cleanly after 0. Three centre
  // points give B2, B1, B0, each still carrying the index of its control point.
  for (std::size_t i = n; i-- > 0;) {
    const glm::vec3 heading = headingAt(centre, i);
    road.backwardPoints.emplace_back(makeLanePoint(object, "Point B" + std::to_string(i),
                                                   centre[i] - rightOf(heading) * kLaneOffset, -heading,
                                                   Point::Direction::backward, static_cast<int>(i), spline));
  }
  // For a straight road from z = 0 to z = 20, the forward entry lands at (2.2, 0, 1) facing up the
  // road and the backward entry at (-2.2, 0, 19) facing down it.
  const glm::vec3 first = headingAt(centre, 0);
  const glm::vec3 last = headingAt(centre, n - 1);
  engine::GameObject& forwardEntry =
      makeMarker(object, "ForwardPoint", "ForwardPoint",
                 centre.front() + first * kEntryInset + rightOf(first) * kLaneOffset, first);
  engine::GameObject& backwardEntry =
      makeMarker(object, "BackwardPoint", "BackwardPoint",
                 centre.back() - last * kEntryInset - rightOf(last) * kLaneOffset, -last);
  // Unlike those of the lane points, these colliders are not switched off here.
  road.forwardEntry = addMarkerCollider(forwardEntry, RayTargetKind::forwardEntry).transform();
  road.backwardEntry = addMarkerCollider(backwardEntry, RayTargetKind::backwardEntry).transform();
  return road;
}

Road& NetworkBuilder::road(const std::string& name, const std::vector<glm::vec3>& centre) {
  return makeRoad(roadGroup_.createChild(name), centre);
}

CarSpawner& NetworkBuilder::spawnPoint(const std::string& letter, const std::vector<glm::vec3>& centre) {
  Road& road = makeRoad(createObject("Road " + letter), centre);
  road.isSpawnRoad = true;
  engine::GameObject& object = road.gameObject().createChild("Spawn " + letter);
  object.setTag("Spawn");
  object.transform().setPosition(centre.back());
  auto& spawner = object.addComponent<CarSpawner>();
  spawner.spline = road.spline;
  // The spawner stands at the spline's last point, so its cars run the spline from end to start.
  spawner.isForward = false;
  auto& name = object.addComponent<SpawnPointName>();
  name.letter = letter;
  name.spawnPoint = object.transform();
  // The forward lane ends at the spawn point, so the road leads on to the spawner rather than to
  // another road.
  road.nextRoad = object.transform();
  return spawner;
}

JunctionPoint& NetworkBuilder::junctionPoint(const std::string& name, const glm::vec3& position,
                                             const std::vector<std::vector<glm::vec3>>& ways) {
  engine::GameObject& object = createObject(name);
  object.setTag("junctionPoint");
  object.transform().setPosition(position);
  auto& entry = object.addComponent<JunctionPoint>();
  addMarkerCollider(object, RayTargetKind::junctionEntry);
  for (std::size_t k = 0; k < ways.size(); ++k) {
    auto& spline = object.createChild("Way " + std::to_string(k)).addComponent<engine::Spline>();
    spline.setPoints(controlPoints(ways[k]));
    JunctionWay& way = entry.ways.emplace_back();
    way.spline = spline;
    // Keeps conflicts at the same index as ways. The list of crossing ways starts empty, so this
    // way waits for no other until someone fills it in.
    entry.conflicts.push_back({spline, {}});
  }
  return entry;
}

std::vector<JunctionPoint*> NetworkBuilder::junction(const std::string& name,
                                                     const std::vector<std::pair<Road*, RoadEnd>>& ends) {
  // Cars ride the centre line with their body on the lane, so a way runs between the roads' centre-line ends.
  const auto centreEnd = [](const Road& road, RoadEnd end) {
    return road.spline->pointPosition(end == RoadEnd::start ? 0 : road.spline->pointCount() - 1);
  };
  const auto laneIn = [](const Road& road, RoadEnd end) -> const Point& {
    // Traffic reaches a road's start on the backward lane and its end on the forward lane; the
    // last point of that lane is the one nearest the junction.
    return *(end == RoadEnd::start ? road.backwardPoints : road.forwardPoints).back();
  };
  const auto laneOut = [](const Road& road, RoadEnd end) -> const Point& {
    // The opposite lane carries traffic away, and its first point is the one nearest the junction.
    return *(end == RoadEnd::start ? road.forwardPoints : road.backwardPoints).front();
  };
  std::vector<JunctionPoint*> entries;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    const auto [road, end] = ends[i];
    const Point& laneEnd = laneIn(*road, end);
    std::vector<std::vector<glm::vec3>> ways;
    for (std::size_t j = 1; j < ends.size(); ++j) {
      // Counting j from 1 skips the entry's own end, so no way turns back. With three ends, entry
      // 1 gets way 0 to end 2 and way 1 to end (1 + 2) % 3 = 0.
      const auto [exitRoad, exitEnd] = ends[(i + j) % ends.size()];
      // The way leaves along the lane in and arrives along the lane out, so a car at its end faces the exit's
      // entry object with its body on that lane.
      const glm::vec3 from = centreEnd(*road, end);
      const glm::vec3 to = centreEnd(*exitRoad, exitEnd);
      // The two inner control points lie a quarter of the straight distance from their ends: for
      // ends 20 apart, 5 along the lane in and 5 short of the lane out.
      const float reach = glm::length(to - from) * 0.25f;
      ways.push_back({from, from + laneEnd.transform().forward() * reach,
                      to - laneOut(*exitRoad, exitEnd).transform().forward() * reach, to});
    }
    // Placed on the lane, not on the centre line where the ways begin. A lane ending at (2.2, 0,
    // 20) and heading along z puts the entry at (2.2, 0, 22).
    const glm::vec3 position = laneEnd.transform().position() + laneEnd.transform().forward() * kJunctionGap;
    entries.push_back(&junctionPoint(name + " " + std::to_string(i), position, ways));
  }
  return entries;
}

// Makes one lane only, with its points on the path itself and no offset to the side. The start and
// end points serve as its entry objects, and both must already carry a box collider, as those from
// makeLanePoint do.
Road& NetworkBuilder::playerRoad(Point& start, Point& end, const std::vector<glm::vec3>& waypoints) {
  engine::GameObject& object = playerRoads_.createChild("PlayerRoad");
  object.setTag("Road");
  std::vector<glm::vec3> path{start.transform().position()};
  path.insert(path.end(), waypoints.begin(), waypoints.end());
  path.push_back(end.transform().position());
  Road& road = object.addComponent<Road>();
  auto& spline = object.addComponent<engine::Spline>();
  spline.setPoints(controlPoints(path));
  road.spline = spline;
  for (std::size_t k = 0; k < waypoints.size(); ++k) {
    // The path has the start point in front, so waypoint k is path[k + 1] and its neighbours are
    // path[k] and path[k + 2]. The end point guarantees the later one exists, even for the last
    // waypoint.
    const glm::vec3 heading = glm::normalize(path[k + 2] - path[k]);
    road.forwardPoints.emplace_back(makeLanePoint(object, "Waypoint", waypoints[k], heading, Point::Direction::forward,
                                                  static_cast<int>(k + 1), spline));
  }
  road.forwardEntry = start.transform();
  road.backwardEntry = end.transform();
  road.nextRoad = end.transform();
  road.backRoad = start.transform();

  start.setActive(true);
  start.startsPlayerRoad = true;
  // The start point now belongs to the new road's spline, while the end point below takes the
  // spline found among its own parents, that of the road being joined.
  start.spline = spline;
  end.setActive(true);
  end.startsPlayerRoad = false;
  end.spline = end.gameObject().getComponentInParent<engine::Spline>();
  // The flag is only ever set here; joining a road that is not one-way leaves it as it was.
  if (const Road* joined = roadOf(&end.transform()); joined && joined->isOneWay) end.endsOnOneWayRoad = true;
  // makeLanePoint left these colliders off; from here on rays can meet both points.
  start.gameObject().getComponent<engine::BoxCollider>()->setEnabled(true);
  end.gameObject().getComponent<engine::BoxCollider>()->setEnabled(true);
  return road;
}

PointCatalogue& NetworkBuilder::pointCatalogue() {
  return createObject("PointCatalogue").addComponent<PointCatalogue>();
}

RouteController& NetworkBuilder::routeController() {
  return createObject("RouteController").addComponent<RouteController>();
}

engine::Transform& NetworkBuilder::entryAt(const Road& road, RoadEnd end) {
  return end == RoadEnd::start ? *road.forwardEntry : *road.backwardEntry;
}

// The spawner must lie under a road, as spawnPoint places it, because the result is not checked
// for null.
Road& NetworkBuilder::firstRoadOf(const CarSpawner& spawner) { return *roadOf(&spawner.transform()); }

std::vector<glm::vec3> straightLine(const glm::vec3& from, const glm::vec3& to, int points) {
  std::vector<glm::vec3> line;
  // Dividing by one less than the count puts the first point on `from` and the last on `to`: three
  // points from 0 to 10 fall at 0, 5 and 10. A single point would divide by zero.
  for (int i = 0; i < points; ++i) line.push_back(from + (to - from) * (static_cast<float>(i) / (points - 1)));
  return line;
}

void loadNetworkScene(engine::Engine& engine, const std::function<void(NetworkBuilder&)>& build) {
  // The scene keeps its own copy of `build`, so it can be built again after this call has
  // returned.
  engine.registerScene("GameScene", [build](engine::Engine& scene) {
    NetworkBuilder builder(scene);
    build(builder);
  });
  engine.loadScene("GameScene");
  engine.advance(0.02f);
}

}  // namespace jamless
