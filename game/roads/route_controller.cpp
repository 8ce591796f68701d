#include "game/roads/route_controller.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/spline/spline.h"
#include "game/roads/junction_point.h"
#include "game/roads/point.h"
#include "game/roads/road.h"
#include "game/session/game_session.h"
#include "game/traffic/car_spawner.h"

namespace jamless {

namespace {

constexpr int kMaxSteps = 56;
// A spawner's building goes on while it has made at most this many attempts and failed at most this often.
constexpr int kMaxAttempts = 50;
constexpr int kMaxFailures = 15;
constexpr int kLastSplicedIndex = 501;

using PointList = std::vector<engine::Ref<Point>>;

// The player road that starts at a branch point.
Road* BranchRoad(const Point& branch) {
  return branch.spline ? branch.spline->gameObject().getComponent<Road>() : nullptr;
}

Road* RoadOnParent(const engine::Transform& entry) {
  const engine::Transform* parent = entry.parent();
  return parent ? parent->gameObject().getComponent<Road>() : nullptr;
}

// Where the route goes after `object`, a spawner, entry object or point of `road`.
engine::Transform* ContinuationOf(const Road& road, const engine::Transform& object) {
  const engine::GameObject& at = object.gameObject();
  if (at.compareTag("Spawn") || at.compareTag("BackwardPoint")) return road.backRoad;
  if (at.compareTag("ForwardPoint")) return road.nextRoad;
  if (at.compareTag("Point")) {
    const Point* point = at.getComponent<Point>();
    return point && point->direction == Point::Direction::backward ? road.backRoad : road.nextRoad;
  }
  return nullptr;
}

// A counter that a list does not hold reads as 0 and cannot advance.
int CounterAt(const std::vector<int>& counters, int index) {
  return index >= 0 && index < static_cast<int>(counters.size()) ? counters[index] : 0;
}

void Advance(std::vector<int>& counters, int index) {
  if (index >= 0 && index < static_cast<int>(counters.size())) ++counters[index];
}

template <class T>
int IndexIn(const std::vector<engine::Ref<T>>& list, const T& item) {
  const auto found = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.get() == &item; });
  return found == list.end() ? 0 : static_cast<int>(found - list.begin());
}

bool Contains(const PointList& list, const Point& point) {
  return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return entry.get() == &point; });
}

engine::Color RowColor(std::size_t row) {
  static const engine::Color kColors[] = {engine::Color::white,   engine::Color::blue, engine::Color::black,
                                          engine::Color::green,   engine::Color::red,  engine::Color::yellow,
                                          engine::Color::magenta, engine::Color::cyan};
  constexpr std::size_t kLast = std::size(kColors) - 1;
  return kColors[std::min(row, kLast)];
}

}  // namespace

// ---- start-up and the debug keys ---------------------------------------------------------

void RouteController::onCreate() {
  GameSession::Of(*engine()).routes = this;
  allSpawnRoads.clear();
  for (CarSpawner* spawner : engine()->findAll<CarSpawner>()) allSpawnRoads.emplace_back(spawner);
}

void RouteController::onStart() {
  allRoutes.clear();
  CreateAllRoutes(true);
}

void RouteController::onFrame() {
  const engine::Input& input = engine()->input();
  if (input.keyDown("S")) {
    ResetDrawSettings();
    DrawRoute(0);
  }
  if (input.keyDown("D")) DebugDrawlineAllroute();
}

// ---- the route table -------------------------------------------------------------------

void RouteController::CreateAllRoutes(bool isFirst) {
  for (std::size_t i = 0; i < allSpawnRoads.size(); ++i) {
    if (isFirst) allRoutes.push_back({allSpawnRoads[i], {}});
    if (i >= allRoutes.size()) return;
    int attempts = 0;
    int failures = 0;
    bool foundNew = false;
    do {
      ResetDrawSettings();
      if (DrawRoute(static_cast<int>(i))) {
        // A route traced again is neither new nor a failure.
        if (!isAnySameList(allRoutes[i].routes, testPoints)) {
          allRoutes[i].routes.push_back({testPoints, lastTargetSpawn});
          foundNew = true;
        }
      } else {
        ++failures;
      }
      ++attempts;
    } while (attempts <= kMaxAttempts && failures <= kMaxFailures && foundNew);
  }
}

void RouteController::UpdateAllRoutes(Point& startPoint, Point& endPoint) {
  std::vector<std::pair<std::size_t, RouteChild>> spliced;
  for (std::size_t i = 0; i < allRoutes.size(); ++i)
    for (const RouteChild& route : allRoutes[i].routes)
      if (Contains(route.routeChild, startPoint) && Contains(route.routeChild, endPoint))
        spliced.push_back({i, {ClipRouteSpacingAndMerge(route.routeChild, startPoint, endPoint), route.endRoad}});
  for (auto& [row, route] : spliced) allRoutes[row].routes.push_back(std::move(route));
}

PointList RouteController::ClipRouteSpacingAndMerge(const PointList& list, const Point& startPoint,
                                                    const Point& endPoint) const {
  PointList merged;
  const Road* newRoad = BranchRoad(startPoint);
  bool keep = true;
  bool endPending = true;
  for (std::size_t k = 0; k < list.size() && k <= kLastSplicedIndex; ++k) {
    const Point* point = list[k];
    const bool isEnd = point == &endPoint && endPending;
    if (point == &startPoint) {
      merged.push_back(list[k]);
      if (newRoad) merged.insert(merged.end(), newRoad->forwardPoints.begin(), newRoad->forwardPoints.end());
      keep = false;
    } else if (keep || isEnd) {
      merged.push_back(list[k]);
      keep = true;
    } else {
      keep = false;
    }
    if (isEnd) endPending = false;
  }
  return merged;
}

bool RouteController::isAnySameList(const std::vector<RouteChild>& mainList, const PointList& list) {
  return std::any_of(mainList.begin(), mainList.end(),
                     [&](const RouteChild& route) { return isListsSame(route.routeChild, list); });
}

bool RouteController::isListsSame(const PointList& list1, const PointList& list2) {
  return std::equal(list1.begin(), list1.end(), list2.begin(), list2.end(),
                    [](const auto& a, const auto& b) { return a.get() == b.get(); });
}

// ---- debug lines -------------------------------------------------------------------------

void RouteController::DebugDrawlineAllroute() {
  for (engine::GameObject* old : engine()->findWithTag("DebugLine")) engine()->destroy(*old);
  for (std::size_t r = 0; r < allRoutes.size(); ++r) {
    engine::GameObject& row = engine()->createObject("Route_" + std::to_string(r));
    row.setTag("DebugLine");
    for (const RouteChild& route : allRoutes[r].routes)
      DrawLineForDebug(route.routeChild, RowColor(r), row.transform());
  }
}

void RouteController::DrawLineForDebug(const PointList& points, const engine::Color& color, engine::Transform& parent) {
  engine::GameObject& line = engine()->createObject("Line", &parent);
  auto& renderer = line.addComponent<engine::LineRenderer>();
  renderer.setMaterials({lineDefaultMat});
  renderer.setColors(color, color);
  std::vector<glm::vec3> positions;
  for (const Point* point : points)
    if (point) positions.push_back(point->transform().position());
  renderer.setPositions(std::move(positions));
}

// ---- tracing -----------------------------------------------------------------------------

void RouteController::ResetDrawSettings() {
  lastTargetSpawn = nullptr;
  lastOneWayJunctionPoint = nullptr;
  lastOneWayJunctionIndex = 0;
  lastJunctionPoint = nullptr;
  lastJunctionIndex = 0;
  testPoints = {};
  isFirstDraw = true;
}

bool RouteController::DrawRoute(int spawnPointIndex) {
  if (spawnPointIndex < 0 || spawnPointIndex >= static_cast<int>(allSpawnRoads.size())) return false;
  CarSpawner* spawner = allSpawnRoads[spawnPointIndex];
  if (!spawner) return false;
  engine::Transform* current = &spawner->transform();
  for (int step = 0; step < kMaxSteps; ++step) {
    if (isFirstDraw) {
      current = FirstDraw(*current, *spawner);
      continue;
    }
    if (!current) return false;
    const engine::GameObject& object = current->gameObject();
    bool entryStep = false;
    if (object.compareTag("Point")) {
      current = DrawPoint(*current, *spawner);
    } else if (object.compareTag("junctionPoint")) {
      current = DrawJunctionPoint(*current, *spawner);
    } else if (object.compareTag("BackwardPoint")) {
      current = DrawBackwardPoint(*current, *spawner);
      entryStep = true;
    } else if (object.compareTag("ForwardPoint")) {
      current = DrawForwardPoint(*current, *spawner);
      entryStep = true;
    } else if (object.compareTag("Spawn")) {
      lastTargetSpawn = object.getComponent<CarSpawner>();
      if (lastJunctionPoint) Advance(lastJunctionPoint->usedAlternativeCount, lastJunctionIndex);
      if (lastOneWayJunctionPoint) Advance(lastOneWayJunctionPoint->usedAlternativeCount, lastOneWayJunctionIndex);
      return true;
    }
    // The point a lane step ends on before a junction point is where cars choose their way across.
    if (entryStep && current && current->gameObject().compareTag("junctionPoint") && !testPoints.empty() &&
        testPoints.back()) {
      testPoints.back()->isJunctionPoint = true;
      testPoints.back()->jpoint = current->gameObject().getComponent<JunctionPoint>();
    }
  }
  return false;
}

engine::Transform* RouteController::FirstDraw(engine::Transform& currentRoad, CarSpawner& currentSpawnPoint) {
  isFirstDraw = false;
  const Road* road = RoadOf(&currentRoad);
  if (!road) return nullptr;
  return WalkLane(road->backwardPoints, road->backRoad, currentSpawnPoint, BranchForm::stopAndSwitch, true).next;
}

engine::Transform* RouteController::DrawBackwardPoint(engine::Transform& current, CarSpawner& currentSpawnPoint) {
  const Road* road = RoadOnParent(current);
  if (!road) return nullptr;
  return WalkLane(road->backwardPoints, road->backRoad, currentSpawnPoint, BranchForm::stopAndSwitch).next;
}

engine::Transform* RouteController::DrawForwardPoint(engine::Transform& current, CarSpawner& currentSpawnPoint) {
  const Road* road = RoadOnParent(current);
  if (!road) return nullptr;
  return WalkLane(road->forwardPoints, road->nextRoad, currentSpawnPoint, BranchForm::continueAndMark).next;
}

engine::Transform* RouteController::DrawJunctionPoint(engine::Transform& current, CarSpawner& currentSpawnPoint) {
  JunctionPoint* junction = current.gameObject().getComponent<JunctionPoint>();
  if (!junction) return nullptr;
  const int s = GetSpawnPointIndex(junction->spawnPoints, currentSpawnPoint);
  const engine::Ref<engine::Transform>* exits[] = {&junction->nextRoad1, &junction->nextRoad2, &junction->nextRoad3};
  const int c = CounterAt(junction->usedAlternativeCount, s);
  engine::Transform* exit = c >= 0 && c < static_cast<int>(std::size(exits)) ? exits[c]->get() : nullptr;
  if (!exit) {
    // Dead end: the junction decided at before takes its next exit from now on.
    if (lastJunctionPoint) Advance(lastJunctionPoint->usedAlternativeCount, lastJunctionIndex);
    lastJunctionPoint = junction;
    lastJunctionIndex = s;
    return nullptr;
  }
  const Road* road = RoadOf(exit);
  if (!road) return nullptr;
  const bool forward = exit->gameObject().compareTag("ForwardPoint");
  const WalkResult walk = WalkLane(forward ? road->forwardPoints : road->backwardPoints, ContinuationOf(*road, *exit),
                                   currentSpawnPoint, BranchForm::stopAndSwitch);
  if (!walk.branched) {
    lastJunctionPoint = junction;
    lastJunctionIndex = s;
  }
  return walk.next;
}

engine::Transform* RouteController::DrawPoint(engine::Transform& current, CarSpawner& currentSpawnPoint) {
  Point* point = current.gameObject().getComponent<Point>();
  if (!point) return nullptr;
  const Road* road = RoadOf(&current);
  engine::Transform* next = nullptr;
  if (IsOpenBranch(*point, currentSpawnPoint)) {
    AppendPoint(*point);
    if (const Road* branch = BranchRoad(*point)) {
      for (Point* passed : branch->forwardPoints)
        if (passed) AppendPoint(*passed);
      next = branch->nextRoad;
    }
  } else if (road) {
    // Both lanes list their points in travel order, so the route goes on from the point to the lane's exit.
    const bool forward = point->direction == Point::Direction::forward;
    const PointList& lane = forward ? road->forwardPoints : road->backwardPoints;
    const int from = forward ? GetForwardPointIndex(*road, *point) : GetBackPointIndex(*road, *point);
    for (auto at = lane.begin() + from; at != lane.end(); ++at)
      if (*at) AppendPoint(**at);
    next = forward ? road->nextRoad : road->backRoad;
  }
  if (point->isActive() && point->isStart) RecordBranch(*point, currentSpawnPoint);
  return next;
}

engine::Transform* RouteController::FindNextRoad(Direction /*currentDirection*/, engine::Transform* currentRoad) {
  const Road* road = RoadOf(currentRoad);
  return road ? ContinuationOf(*road, *currentRoad) : nullptr;
}

int RouteController::GetSpawnPointIndex(const std::vector<engine::Ref<CarSpawner>>& spawnList,
                                        const CarSpawner& currentSpawn) {
  return IndexIn(spawnList, currentSpawn);
}

int RouteController::GetForwardPointIndex(const Road& road, const Point& point) {
  return IndexIn(road.forwardPoints, point);
}

int RouteController::GetBackPointIndex(const Road& road, const Point& point) {
  return IndexIn(road.backwardPoints, point);
}

// ---- walks -------------------------------------------------------------------------------

void RouteController::AppendPoint(Point& point, bool countEvery) {
  testPoints.emplace_back(point);
  engine::GameObject& object = point.gameObject();
  if (object.name().find("Point") == std::string::npos) {
    object.setName(std::to_string(pointIndex) + "_Point");
    ++pointIndex;
  } else if (countEvery) {
    ++pointIndex;
  }
}

bool RouteController::IsOpenBranch(const Point& point, const CarSpawner& spawner) const {
  return point.isActive() && point.isStart &&
         CounterAt(point.usedAlternativeCount, GetSpawnPointIndex(point.spawnPoints, spawner)) == 0;
}

void RouteController::RecordBranch(Point& branch, const CarSpawner& spawner) {
  lastOneWayJunctionPoint = branch;
  lastOneWayJunctionIndex = GetSpawnPointIndex(branch.spawnPoints, spawner);
}

RouteController::WalkResult RouteController::WalkLane(const PointList& lane, engine::Transform* exit,
                                                      const CarSpawner& spawner, BranchForm form, bool countEvery) {
  for (Point* point : lane) {
    if (!point) continue;
    AppendPoint(*point);
    if (IsOpenBranch(*point, spawner))
      return {form == BranchForm::stopAndSwitch ? StopAndSwitch(point, spawner, countEvery)
                                                : ContinueAndMark(point, spawner),
              true};
  }
  return {exit, false};
}

engine::Transform* RouteController::StopAndSwitch(Point* branch, const CarSpawner& spawner, bool countEvery) {
  while (const Road* road = BranchRoad(*branch)) {
    Point* nextBranch = nullptr;
    for (Point* point : road->forwardPoints) {
      if (!point) continue;
      AppendPoint(*point, countEvery);
      if (IsOpenBranch(*point, spawner)) {
        nextBranch = point;
        break;
      }
    }
    if (!nextBranch) {
      RecordBranch(*branch, spawner);
      return road->nextRoad;
    }
    branch = nextBranch;
  }
  return nullptr;
}

engine::Transform* RouteController::ContinueAndMark(Point* branch, const CarSpawner& spawner) {
  const Road* road = BranchRoad(*branch);
  while (road) {
    bool switched = false;
    for (Point* point : road->forwardPoints) {
      if (!point) continue;
      AppendPoint(*point);
      if (!IsOpenBranch(*point, spawner)) continue;
      // The branch passed over is closed for this spawner at once; the walk goes on to the road's end.
      Advance(branch->usedAlternativeCount, GetSpawnPointIndex(branch->spawnPoints, spawner));
      branch = point;
      switched = true;
    }
    if (!switched) {
      RecordBranch(*branch, spawner);
      return road->nextRoad;
    }
    road = BranchRoad(*branch);
  }
  return nullptr;
}

}  // namespace jamless
