/*
 * Finds the car routes between spawners by repeated trial walks over the road network and keeps
 * them in allRoutes, whose row i belongs to spawners[i]. For each attempt resetTracer() has to run
 * before traceRoute(), which picks a trace step by the tag of the current object and moves to
 * whatever object that step returns. The steps share tracedPoints and the records of the last
 * junction and branch decided. Successive attempts differ through the choice counters on junctions
 * and points, which resetTracer() leaves alone. addPlayerRoadRoutes() extends the table by editing
 * stored lists, without tracing again.
 */
#include "game/roads/route_controller.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/spline/spline.h"
#include "game/roads/car_spawner.h"
#include "game/roads/junction_point.h"
#include "game/roads/point.h"
#include "game/roads/road.h"
#include "game/session/game_session.h"

namespace jamless {

namespace {

// Bounds an attempt on a loop that meets no spawner: the first step and 55 more are taken, then
// the attempt fails.
constexpr int kMaxSteps = 56;
// A spawner's building goes on while it has made at most this many attempts and failed at most this often.
constexpr int kMaxAttempts = 50;
// The check follows the count, so the 16th failure ends the row: two routes found and then only
// dead ends make 18 attempts.
constexpr int kMaxFailures = 15;
// Limits the positions read from the old list, not the length of the result: 600 points without a
// branch give 502, and inserted road points come on top.
constexpr int kLastSplicedIndex = 501;

using PointList = std::vector<engine::Ref<Point>>;

// The player road that starts at a branch point.
Road* branchRoad(const Point& branch) {
  return branch.spline ? branch.spline->gameObject().getComponent<Road>() : nullptr;
}

// Entry objects are looked up through their parent. A null result makes the calling step return
// null, which fails the attempt.
Road* roadOnParent(const engine::Transform& entry) {
  const engine::Transform* parent = entry.parent();
  return parent ? parent->gameObject().getComponent<Road>() : nullptr;
}

// Where the route goes after `object`, a spawner, entry object or point of `road`.
engine::Transform* continuationOf(const Road& road, const engine::Transform& object) {
  const engine::GameObject& at = object.gameObject();
  if (at.compareTag("Spawn") || at.compareTag("BackwardPoint")) return road.backRoad;
  if (at.compareTag("ForwardPoint")) return road.nextRoad;
  if (at.compareTag("Point")) {
    const Point* point = at.getComponent<Point>();
    return point && point->direction == Point::Direction::backward ? road.backRoad : road.nextRoad;
  }
  // With no continuation the walk can still succeed by turning into a branch on the lane;
  // otherwise the next step fails.
  return nullptr;
}

// A counter that a list does not hold reads as 0 and cannot advance.
int counterAt(const std::vector<int>& counters, int index) {
  return index >= 0 && index < static_cast<int>(counters.size()) ? counters[index] : 0;
}

void advance(std::vector<int>& counters, int index) {
  if (index >= 0 && index < static_cast<int>(counters.size())) ++counters[index];
}

// Compares by identity. An item the list does not hold gives 0, the same as the first entry, so
// callers cannot tell the two apart.
template <class T>
int indexIn(const std::vector<engine::Ref<T>>& list, const T& item) {
  const auto found = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.get() == &item; });
  return found == list.end() ? 0 : static_cast<int>(found - list.begin());
}

bool contains(const PointList& list, const Point& point) {
  return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return entry.get() == &point; });
}

// Rows from the eighth on share the last colour: row 1 is blue, row 7 and row 12 are both cyan.
engine::Color rowColor(std::size_t row) {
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
  // The order found here fixes the index by which traceRoute() and the rows of allRoutes refer to
  // a spawner.
  spawners.clear();
  for (CarSpawner* spawner : engine()->findAll<CarSpawner>()) spawners.emplace_back(spawner);
}

void RouteController::onStart() {
  // traceAllRoutes(true) appends one row per spawner, so leftover rows would break the match
  // between row and spawner index.
  allRoutes.clear();
  traceAllRoutes(true);
}

void RouteController::onFrame() {
  const engine::Input& input = engine()->input();
  if (input.keyDown("S")) {
    // The result is not stored, but a successful trace still advances the choice counters and so
    // affects later attempts.
    resetTracer();
    traceRoute(0);
  }
  if (input.keyDown("D")) drawDebugLines();
}

// ---- the route table -------------------------------------------------------------------

void RouteController::traceAllRoutes(bool isFirst) {
  for (std::size_t i = 0; i < spawners.size(); ++i) {
    if (isFirst) allRoutes.push_back({spawners[i], {}});
    if (i >= allRoutes.size()) return;
    int attempts = 0;
    int failures = 0;
    bool foundNew = false;
    // foundNew is set once and stays set, so a first attempt that fails ends the row at once,
    // while after one new route only the two limits stop the loop. If every attempt repeats the
    // same route, 51 are made.
    do {
      resetTracer();
      if (traceRoute(static_cast<int>(i))) {
        // A route traced again is neither new nor a failure.
        if (!containsRoute(allRoutes[i].routes, tracedPoints)) {
          allRoutes[i].routes.push_back({tracedPoints, reachedSpawner});
          foundNew = true;
        }
      } else {
        ++failures;
      }
      ++attempts;
    } while (attempts <= kMaxAttempts && failures <= kMaxFailures && foundNew);
  }
}

void RouteController::addPlayerRoadRoutes(Point& startPoint, Point& endPoint) {
  // Variants are gathered first because appending to a row while looping over it could invalidate
  // the iterators and would offer the new variants for splicing again.
  std::vector<std::pair<std::size_t, Route>> spliced;
  for (std::size_t i = 0; i < allRoutes.size(); ++i)
    for (const Route& route : allRoutes[i].routes)
      if (contains(route.points, startPoint) && contains(route.points, endPoint))
        spliced.push_back({i, {spliceThroughPlayerRoad(route.points, startPoint, endPoint), route.destination}});
  for (auto& [row, route] : spliced) allRoutes[row].routes.push_back(std::move(route));
}

PointList RouteController::spliceThroughPlayerRoad(const PointList& list, const Point& startPoint,
                                                   const Point& endPoint) const {
  PointList merged;
  const Road* newRoad = branchRoad(startPoint);
  bool keep = true;
  // Only the first occurrence of the end point turns copying back on. With start s, end e and road
  // points x, the list a s b c e d becomes a s x e d; in a e b s c the end is already used up, so
  // c is dropped and a e b s x remains.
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

bool RouteController::containsRoute(const std::vector<Route>& mainList, const PointList& list) {
  return std::any_of(mainList.begin(), mainList.end(),
                     [&](const Route& route) { return sameRoute(route.points, list); });
}

// Both length and order count, and points are compared by identity; the destination plays no part
// in whether a route is new.
bool RouteController::sameRoute(const PointList& list1, const PointList& list2) {
  return std::equal(list1.begin(), list1.end(), list2.begin(), list2.end(),
                    [](const auto& a, const auto& b) { return a.get() == b.get(); });
}

// ---- debug lines -------------------------------------------------------------------------

void RouteController::drawDebugLines() {
  // Only row objects carry the tag, with the lines as their children. Removing the old rows first
  // keeps repeated key presses from piling up drawings.
  for (engine::GameObject* old : engine()->findWithTag("DebugLine")) engine()->destroy(*old);
  for (std::size_t r = 0; r < allRoutes.size(); ++r) {
    engine::GameObject& row = engine()->createObject("Route_" + std::to_string(r));
    row.setTag("DebugLine");
    for (const Route& route : allRoutes[r].routes) drawDebugLine(route.points, rowColor(r), row.transform());
  }
}

void RouteController::drawDebugLine(const PointList& points, const engine::Color& color, engine::Transform& parent) {
  engine::GameObject& line = engine()->createObject("Line", &parent);
  auto& renderer = line.addComponent<engine::LineRenderer>();
  renderer.setMaterials({debugLineMaterial});
  renderer.setColors(color, color);
  std::vector<glm::vec3> positions;
  for (const Point* point : points)
    if (point) positions.push_back(point->transform().position());
  renderer.setPositions(std::move(positions));
}

// ---- tracing -----------------------------------------------------------------------------

void RouteController::resetTracer() {
  // pointNumber is left alone so that numbering carries on across attempts.
  reachedSpawner = nullptr;
  lastBranchDecided = nullptr;
  lastBranchSpawner = 0;
  lastJunctionDecided = nullptr;
  lastJunctionSpawner = 0;
  tracedPoints = {};
  // If this stayed false, traceRoute() would examine the starting object as an ordinary step, and
  // one tagged "Spawn" would count as reached at once.
  firstStep = true;
}

bool RouteController::traceRoute(int spawnPointIndex) {
  if (spawnPointIndex < 0 || spawnPointIndex >= static_cast<int>(spawners.size())) return false;
  CarSpawner* spawner = spawners[spawnPointIndex];
  if (!spawner) return false;
  engine::Transform* current = &spawner->transform();
  for (int step = 0; step < kMaxSteps; ++step) {
    if (firstStep) {
      current = traceFirstStep(*current, *spawner);
      continue;
    }
    // A null from the previous step means a dead end or a missing road or component.
    if (!current) return false;
    const engine::GameObject& object = current->gameObject();
    // An object with none of the tags below leaves `current` unchanged, so the remaining steps run
    // out and the attempt fails.
    bool entryStep = false;
    if (object.compareTag("Point")) {
      current = tracePoint(*current, *spawner);
    } else if (object.compareTag("junctionPoint")) {
      current = traceJunctionPoint(*current, *spawner);
    } else if (object.compareTag("BackwardPoint")) {
      current = traceBackwardEntry(*current, *spawner);
      entryStep = true;
    } else if (object.compareTag("ForwardPoint")) {
      current = traceForwardEntry(*current, *spawner);
      entryStep = true;
    } else if (object.compareTag("Spawn")) {
      reachedSpawner = object.getComponent<CarSpawner>();
      // Recorded choices count only once a spawner is reached. A junction counter going from 0 to
      // 1 makes the next attempt take exits[1], and a branch counter leaving 0 closes that branch
      // for this spawner.
      if (lastJunctionDecided) advance(lastJunctionDecided->choiceBySpawner, lastJunctionSpawner);
      if (lastBranchDecided) advance(lastBranchDecided->choiceBySpawner, lastBranchSpawner);
      return true;
    }
    // The point a lane step ends on before a junction point is where cars choose their way across.
    if (entryStep && current && current->gameObject().compareTag("junctionPoint") && !tracedPoints.empty() &&
        tracedPoints.back())
      tracedPoints.back()->leadsIntoJunction = true;
  }
  return false;
}

engine::Transform* RouteController::traceFirstStep(engine::Transform& currentRoad, CarSpawner& currentSpawnPoint) {
  firstStep = false;
  const Road* road = roadOf(&currentRoad);
  if (!road) return nullptr;
  // A car leaves its spawner on the backward lane. This is the one walk that passes countEvery as
  // true.
  return walkLane(road->backwardPoints, road->backRoad, currentSpawnPoint, BranchForm::stopAndSwitch, true).next;
}

engine::Transform* RouteController::traceBackwardEntry(engine::Transform& current, CarSpawner& currentSpawnPoint) {
  const Road* road = roadOnParent(current);
  if (!road) return nullptr;
  return walkLane(road->backwardPoints, road->backRoad, currentSpawnPoint, BranchForm::stopAndSwitch).next;
}

engine::Transform* RouteController::traceForwardEntry(engine::Transform& current, CarSpawner& currentSpawnPoint) {
  const Road* road = roadOnParent(current);
  if (!road) return nullptr;
  // Forward lanes use the form that walks a player road to its end even when another branch opens
  // on it; the other lane steps switch at that point.
  return walkLane(road->forwardPoints, road->nextRoad, currentSpawnPoint, BranchForm::continueAndMark).next;
}

engine::Transform* RouteController::traceJunctionPoint(engine::Transform& current, CarSpawner& currentSpawnPoint) {
  JunctionPoint* junction = current.gameObject().getComponent<JunctionPoint>();
  if (!junction) return nullptr;
  const int s = spawnerIndex(junction->spawners, currentSpawnPoint);
  const int c = counterAt(junction->choiceBySpawner, s);
  // The counter is used directly as the exit index, so a value past the last exit, or an empty
  // exit slot, is a dead end.
  engine::Transform* exit = c >= 0 && c < static_cast<int>(junction->exits.size()) ? junction->exits[c].get() : nullptr;
  if (!exit) {
    // Dead end: the junction decided at before takes its next exit from now on.
    if (lastJunctionDecided) advance(lastJunctionDecided->choiceBySpawner, lastJunctionSpawner);
    // This junction's own counter stays as it is. If J0 leads to J1 and J1 has run out, J0 goes
    // from 0 to 1 and the next attempt leaves J0 by its second exit.
    lastJunctionDecided = junction;
    lastJunctionSpawner = s;
    return nullptr;
  }
  const Road* road = roadOf(exit);
  if (!road) return nullptr;
  const bool forward = exit->gameObject().compareTag("ForwardPoint");
  const WalkResult walk = walkLane(forward ? road->forwardPoints : road->backwardPoints, continuationOf(*road, *exit),
                                   currentSpawnPoint, BranchForm::stopAndSwitch);
  // When the walk turned into a branch, the junction is not recorded, so its counter stays and a
  // later attempt can take the same exit past the branch once that is closed.
  if (!walk.branched) {
    lastJunctionDecided = junction;
    lastJunctionSpawner = s;
  }
  return walk.next;
}

engine::Transform* RouteController::tracePoint(engine::Transform& current, CarSpawner& currentSpawnPoint) {
  Point* point = current.gameObject().getComponent<Point>();
  if (!point) return nullptr;
  const Road* road = roadOf(&current);
  engine::Transform* next = nullptr;
  if (isOpenBranch(*point, currentSpawnPoint)) {
    appendPoint(*point);
    if (const Road* branch = branchRoad(*point)) {
      // The road is taken whole: further open branches on it are not looked for here.
      for (Point* passed : branch->forwardPoints)
        if (passed) appendPoint(*passed);
      next = branch->nextRoad;
    }
  } else if (road) {
    // Both lanes list their points in travel order, so the route goes on from the point to the lane's exit.
    const bool forward = point->direction == Point::Direction::forward;
    const PointList& lane = forward ? road->forwardPoints : road->backwardPoints;
    // The arrival point is included: entering a five-point lane at index 2 appends points 2, 3 and
    // 4. A point missing from the lane gives 0 and so the whole lane.
    const int from = forward ? forwardIndex(*road, *point) : backwardIndex(*road, *point);
    for (auto at = lane.begin() + from; at != lane.end(); ++at)
      if (*at) appendPoint(**at);
    next = forward ? road->nextRoad : road->backRoad;
  }
  // A closed branch is recorded as well, so each successful attempt through it raises its counter:
  // 51 attempts starting from 1 leave 52.
  if (point->isActive() && point->startsPlayerRoad) recordBranch(*point, currentSpawnPoint);
  return next;
}

int RouteController::spawnerIndex(const std::vector<engine::Ref<CarSpawner>>& spawnList,
                                  const CarSpawner& currentSpawn) {
  return indexIn(spawnList, currentSpawn);
}

int RouteController::forwardIndex(const Road& road, const Point& point) { return indexIn(road.forwardPoints, point); }

int RouteController::backwardIndex(const Road& road, const Point& point) { return indexIn(road.backwardPoints, point); }

// ---- walks -------------------------------------------------------------------------------

void RouteController::appendPoint(Point& point, bool countEvery) {
  tracedPoints.emplace_back(point);
  engine::GameObject& object = point.gameObject();
  // A name that already contains "Point" is kept, so a point renamed to "0_Point" on one attempt
  // keeps that number on the next.
  if (object.name().find("Point") == std::string::npos) {
    object.setName(std::to_string(pointNumber) + "_Point");
    ++pointNumber;
  } else if (countEvery) {
    // Numbers are used up without renaming: passing two already named points moves pointNumber
    // from 2 to 4.
    ++pointNumber;
  }
}

bool RouteController::isOpenBranch(const Point& point, const CarSpawner& spawner) const {
  // A counter of 0 means this spawner has not yet used the branch; other spawners have their own
  // counters on the same point.
  return point.isActive() && point.startsPlayerRoad &&
         counterAt(point.choiceBySpawner, spawnerIndex(point.spawners, spawner)) == 0;
}

void RouteController::recordBranch(Point& branch, const CarSpawner& spawner) {
  // Nothing is advanced here, so the branch stays open if the attempt fails later. A later record
  // replaces this one.
  lastBranchDecided = branch;
  lastBranchSpawner = spawnerIndex(branch.spawners, spawner);
}

RouteController::WalkResult RouteController::walkLane(const PointList& lane, engine::Transform* exit,
                                                      const CarSpawner& spawner, BranchForm form, bool countEvery) {
  for (Point* point : lane) {
    if (!point) continue;
    // The branch point itself belongs to the route, so it is appended before the turn; the rest of
    // the lane and `exit` are then ignored. countEvery is passed on to the branch walk only.
    appendPoint(*point);
    if (isOpenBranch(*point, spawner))
      return {form == BranchForm::stopAndSwitch ? stopAndSwitch(point, spawner, countEvery)
                                                : continueAndMark(point, spawner),
              true};
  }
  return {exit, false};
}

engine::Transform* RouteController::stopAndSwitch(Point* branch, const CarSpawner& spawner, bool countEvery) {
  // Follows a chain of player roads, leaving each at its first open branch. The loop ends on a
  // road without one, or with null when the branch has no road.
  while (const Road* road = branchRoad(*branch)) {
    Point* nextBranch = nullptr;
    for (Point* point : road->forwardPoints) {
      if (!point) continue;
      appendPoint(*point, countEvery);
      if (isOpenBranch(*point, spawner)) {
        nextBranch = point;
        break;
      }
    }
    if (!nextBranch) {
      // Only the last branch of the chain is recorded; those before it stay open for this spawner.
      recordBranch(*branch, spawner);
      return road->nextRoad;
    }
    branch = nextBranch;
  }
  return nullptr;
}

engine::Transform* RouteController::continueAndMark(Point* branch, const CarSpawner& spawner) {
  const Road* road = branchRoad(*branch);
  while (road) {
    bool switched = false;
    // With branch P on the lane and open branch Q on P's road, P's road is appended in full, then
    // Q's road. P's counter is advanced during the walk and keeps its value even if the attempt
    // fails; Q is only recorded.
    for (Point* point : road->forwardPoints) {
      if (!point) continue;
      appendPoint(*point);
      if (!isOpenBranch(*point, spawner)) continue;
      // The branch passed over is closed for this spawner at once; the walk goes on to the road's end.
      advance(branch->choiceBySpawner, spawnerIndex(branch->spawners, spawner));
      // Must follow the advance above, which closes the branch held until now. If several are open
      // on one road, the last one found is the one turned into.
      branch = point;
      switched = true;
    }
    if (!switched) {
      recordBranch(*branch, spawner);
      return road->nextRoad;
    }
    road = branchRoad(*branch);
  }
  return nullptr;
}

}  // namespace jamless
