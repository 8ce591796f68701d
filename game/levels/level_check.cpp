/*
 * Loads a level's road network into an engine and lists what would keep the level from playing.
 * LoadLevelNetwork has to come first, since the checks read the objects, links and routes of the
 * loaded scene. CheckLevel then runs the checks that need the template alone, followed by those
 * that compare it with a table row. The helpers append their sentences to one shared list and
 * carry on after a fault, so a single run can report several.
 */
#include "game/levels/level_check.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <set>

#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/spline/spline.h"
#include "game/junctions/cross_walk.h"
#include "game/junctions/junction.h"
#include "game/junctions/traffic_light.h"
#include "game/levels/level_tutorial.h"
#include "game/roads/car_spawner.h"
#include "game/roads/junction_point.h"
#include "game/roads/layers.h"
#include "game/roads/point.h"
#include "game/roads/point_catalogue.h"
#include "game/roads/road.h"
#include "game/roads/route_controller.h"
#include "game/roads/spawn_point_name.h"
#include "game/session/game_session.h"
#include "game/traffic/spawn_point_controller.h"

namespace jamless {

namespace {

// A link leads to the object beside the lane it continues; anything farther is a stray catalogue match.
constexpr float kLinkReach = 6;

// Cuts spaces, tabs and line ends from both sides; blank text gives an empty string. For " B " the
// first and last kept positions are both 1, so the length is 1 - 1 + 1 = 1.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A missing link counts as not near, so callers report an unlinked lane and a far-off match with
// the same sentence.
bool Near(const engine::Transform* link, const glm::vec3& from) {
  return link && glm::length(link->position() - from) <= kLinkReach;
}

// Compares each link with the point where its lane or way ends: both lanes of a road, the lane
// into a junction point, and the ways out of it.
void CheckLinks(const engine::Engine& engine, std::vector<std::string>& problems) {
  for (const Road* road : engine.findAll<Road>()) {
    const std::string name = road->gameObject().name();
    // back() needs a point in both lanes, so a road without them is passed over.
    if (road->forwardPoints.empty() || road->backwardPoints.empty()) continue;
    if (!Near(road->nextRoad.get(), road->forwardPoints.back()->transform().position()))
      problems.push_back("road " + name + ": the forward lane leads nowhere");
    // The backward lane has its own point order: its last point is where it leaves the road, at
    // the road's start.
    if (!Near(road->backRoad.get(), road->backwardPoints.back()->transform().position()))
      problems.push_back("road " + name + ": the backward lane leads nowhere");
  }
  for (const JunctionPoint* entry : engine.findAll<JunctionPoint>()) {
    const std::string name = entry->gameObject().name();
    if (!Near(entry->laneIn.get(), entry->transform().position()))
      problems.push_back("junction point " + name + ": no lane leads in");
    const engine::Transform* exits[] = {entry->exits[0].get(), entry->exits[1].get(), entry->exits[2].get()};
    // Way k belongs to exit k, and there are three exit slots. An entry of a T junction has two
    // ways, so its third slot is not looked at and may be empty.
    for (std::size_t k = 0; k < std::min<std::size_t>(3, entry->ways.size()); ++k) {
      const engine::Spline& way = *entry->ways[k].spline;
      if (!Near(exits[k], way.pointPosition(way.pointCount() - 1)))
        problems.push_back("junction point " + name + ": way " + std::to_string(k) + " leads nowhere");
    }
  }
}

// Finds the name component with this letter that sits on its own spawn point. One that carries the
// letter but refers to a spawn point on another object is passed over; null means there is no such
// spawn point.
const SpawnPointName* SpawnPointNamed(const engine::Engine& engine, char letter) {
  for (const SpawnPointName* pair : engine.findAll<SpawnPointName>())
    if (Trimmed(pair->letter) == std::string(1, letter) && &pair->spawnPoint->gameObject() == &pair->gameObject())
      return pair;
  return nullptr;
}

// A missing route controller or a destination without a spawner gives false, so the caller reports
// either as a missing route.
bool HasRoute(const RouteController* routes, const CarSpawner& from, const CarSpawner* to) {
  if (!routes || !to) return false;
  for (const SpawnerRoutes& row : routes->allRoutes) {
    // Spawners are compared by identity. The search goes on after a row of this origin without the
    // destination, so several rows for one origin would also work.
    if (row.origin.get() != &from) continue;
    for (const Route& route : row.routes)
      if (route.destination.get() == to) return true;
  }
  return false;
}

// For each letter whose pattern sends cars, checks the spawn point first, then that each target is
// listed by its controller, then that a route leads there.
void CheckSpawners(const engine::Engine& engine, const LevelInfo& row, std::vector<std::string>& problems) {
  for (const SpawnerMembers& s : kSpawnerMembers) {
    const std::vector<std::string> tokens = SplitPattern((row.*s.Pattern).value_or(""));
    // A token names a target when it starts with a capital letter, as in "B20"; "end", "0" and
    // empty tokens do not.
    const auto target = [](const std::string& token) { return !token.empty() && std::isupper(token[0]); };
    if (std::none_of(tokens.begin(), tokens.end(), target)) continue;  // no car: "", "0"
    const std::string letter(1, s.letter);
    const SpawnPointName* spawn = SpawnPointNamed(engine, s.letter);
    // Both lookups tolerate a missing spawn point, so one test below covers no spawn point, no
    // controller and no spawner.
    const auto* controller = spawn ? spawn->gameObject().getComponent<SpawnPointController>() : nullptr;
    const auto* spawner = spawn ? spawn->gameObject().getComponent<CarSpawner>() : nullptr;
    if (!controller || !spawner) {
      problems.push_back("spawner " + letter + ": no spawn point with a spawner");
      continue;
    }
    // Letters already handled: "B20/C30/end/B20/C25" checks B and C once each, and a bad target is
    // reported once however often the pattern repeats it.
    std::set<char> checked;
    for (const std::string& token : tokens) {
      if (token == "end" || !target(token) || !checked.insert(token[0]).second) continue;
      // Searches this spawner's own targets, not the letters of the whole level, and skips empty
      // entries in the list.
      const auto pair = std::find_if(controller->targetNames.begin(), controller->targetNames.end(),
                                     [&](const auto& p) { return p && Trimmed(p->letter) == token.substr(0, 1); });
      if (pair == controller->targetNames.end()) {
        problems.push_back("spawner " + letter + ": " + token.substr(0, 1) + " is not among its targets");
      } else if (!HasRoute(GameSession::Of(engine).routes, *spawner,
                           (*pair)->spawnPoint->gameObject().getComponent<CarSpawner>())) {
        problems.push_back("spawner " + letter + ": no route to " + token.substr(0, 1));
      }
    }
  }
}

// Compares gates and pattern in both directions: a number without a gate, and a gate whose number
// the pattern leaves out. A junction without a pattern in the row is not checked.
void CheckJunctions(const engine::Engine& engine, const LevelInfo& row, std::vector<std::string>& problems) {
  for (const auto& [name, member] : kJunctionMembers) {
    const std::string pattern = (row.*member).value_or("");
    if (pattern.empty()) continue;
    const std::vector<Junction*> all = engine.findAll<Junction>();
    const auto junction =
        std::find_if(all.begin(), all.end(), [&, name = name](const Junction* j) { return Trimmed(j->name) == name; });
    if (junction == all.end()) {
      problems.push_back("junction " + std::string(name) + ": not in the level");
      continue;
    }
    // Both sets hold numbers as text. With gates 1, 2 and 3 and the pattern "1/2/4", the first
    // loop reports 4 as missing and the second reports 3 as never released.
    std::set<std::string> gates, named;
    for (const JunctionGate* gate : (*junction)->gameObject().getComponentsInChildren<JunctionGate>(true))
      gates.insert(std::to_string(gate->number));
    for (const std::string& token : SplitPattern(pattern)) {
      // insert() tells whether the token is new, so a number repeated in the pattern is reported
      // at most once.
      if (named.insert(token).second && !gates.contains(token))
        problems.push_back("junction " + std::string(name) + ": no gate " + token);
    }
    for (const std::string& gate : gates)
      if (!named.contains(gate))
        problems.push_back("junction " + std::string(name) + ": gate " + gate + " is never released");
  }
}

// Counts the objects with the tag and reports too few; more sites than allowed are fine. The
// allowance is a float cut to a whole number, so 3 sites against 4.0 read "3 light sites for 4
// allowed".
void CheckSites(const engine::Engine& engine, const char* tag, const char* what, float allowed,
                std::vector<std::string>& problems) {
  const auto sites = static_cast<int>(engine.findWithTag(tag).size());
  if (sites < static_cast<int>(allowed))
    problems.push_back(std::to_string(sites) + " " + what + " sites for " + std::to_string(int(allowed)) + " allowed");
}

// Light heads the cars can be stopped by and crosswalks whose pedestrians have somewhere to walk.
void CheckSiteParts(const engine::Engine& engine, std::vector<std::string>& problems) {
  for (const engine::GameObject* site : engine.findWithTag("LightBuild")) {
    const auto* light = site->getComponent<TrafficLight>();
    const auto* cycle = site->getComponentInParent<LightController>();
    // Looks in the controller's first set alone. The test for an empty list has to stay ahead of
    // front().
    const auto listed = [light](const LightController& c) {
      if (c.sets.empty()) return false;
      const auto& lights = c.sets.front().lights;
      return std::any_of(lights.begin(), lights.end(), [light](const auto& l) { return l.get() == light; });
    };
    // The order matters: a null light is caught before the search, where it could match an empty
    // entry, and a null controller before it is dereferenced.
    if (!light || !light->stopCollider || !light->lamp || !cycle || !listed(*cycle))
      problems.push_back("light site " + site->name() + ": no light with a stop collider and a lamp in a light cycle");
  }
  for (const engine::GameObject* site : engine.findWithTag("CrossWalk")) {
    const auto* crossing = site->getComponent<CrossWalk>();
    if (!crossing || !crossing->pedestrianTemplate || crossing->pathOnRoad.size() < 3 ||
        crossing->pathOverBridge.size() < 3)
      problems.push_back("crosswalk " + site->name() + ": no pedestrians with a walk and a bridge of 3 waypoints");
  }
}

// The tag of what a finger at the ground point `at` would touch first, looking down; empty over nothing.
std::string TouchedAt(const engine::Engine& engine, const glm::vec3& at) {
  // The ray starts 100 up and is 200 long, so it reaches down to -100. The height of the point
  // passed in plays no part.
  constexpr float kAbove = 100;
  engine::RaycastHit hit;
  // A ray cast changes nothing of the scene.
  engine::Physics& physics = const_cast<engine::Engine&>(engine).physics();
  // A miss and a hit without an object both give the empty tag, which callers treat as neither
  // road nor obstacle.
  if (!physics.raycast({at.x, kAbove, at.z}, {0, -1, 0}, hit, kAbove * 2, kTouchableLayers) || !hit.object) return "";
  return hit.object->tag();
}

// A tutorial's course can be drawn as it shows: it starts and ends on a road, and nothing in between blocks a trace.
void CheckTutorialCourses(const engine::Engine& engine, std::vector<std::string>& problems) {
  constexpr float kSampleSpacing = 1;
  const LevelTutorial* tutorial = engine.findFirst<LevelTutorial>();
  if (!tutorial) return;
  for (std::size_t step = 0; step < tutorial->steps.size(); ++step) {
    const std::vector<glm::vec3>& course = tutorial->steps[step].course;
    // Steps that ask for lights or crosswalks carry no course.
    if (course.empty()) continue;
    const std::string what = "tutorial step " + std::to_string(step + 1) + ": the course ";
    if (TouchedAt(engine, course.front()) != "Road") problems.push_back(what + "does not start on a road");
    if (TouchedAt(engine, course.back()) != "Road") problems.push_back(what + "does not end on a road");
    // Stretch i runs from point i - 1 to point i, so the number in the sentence counts from 1.
    for (std::size_t i = 1; i < course.size(); ++i) {
      const float length = glm::length(course[i] - course[i - 1]);
      bool blocked = false;
      // Samples the stretch one unit apart and stops at the first obstacle, so a stretch yields at
      // most one sentence while later ones are still tested. From (40, 60) to (40, 0) with an
      // obstacle over z 20 to 40, the sample at 21 units lies at z = 39, inside it.
      for (float along = 0; along <= length && !blocked; along += kSampleSpacing) {
        const std::string tag = TouchedAt(engine, course[i - 1] + (course[i] - course[i - 1]) * (along / length));
        blocked = tag == "Obstacle" || tag == "ObstacleJunction";
      }
      if (blocked) problems.push_back(what + "runs into an obstacle on its stretch " + std::to_string(i));
    }
  }
}

}  // namespace

void LoadLevelNetwork(engine::Engine& engine, const LevelTemplate& level) {
  // The callback keeps a reference to the level, so the template must outlive any loading of this
  // scene.
  engine.registerScene("GameScene", [&level](engine::Engine& scene) {
    // The level first: the building tool fills its catalogues and the route controller lists the spawners when
    // they are created.
    scene.instantiate(level.prefab->root(), level.data.Offset, level.data.OffSetRotation);
    scene.createObject("PointCatalogue").addComponent<PointCatalogue>();
    scene.createObject("RouteController").addComponent<RouteController>();
  });
  engine.loadScene("GameScene");
  // Runs one step of 0.02 seconds before handing the network to the caller.
  engine.advance(0.02f);
}

// The order of the calls is the order of the sentences, and the tests compare whole lists: a
// dead-end road comes before the routes it breaks.
std::vector<std::string> CheckLevel(const engine::Engine& engine, const LevelInfo* row) {
  std::vector<std::string> problems;
  CheckLinks(engine, problems);
  CheckSiteParts(engine, problems);
  CheckTutorialCourses(engine, problems);
  // Without a row there are no patterns or allowances to compare with, so the checks below are
  // skipped.
  if (row) {
    CheckSpawners(engine, *row, problems);
    CheckJunctions(engine, *row, problems);
    CheckSites(engine, "LightBuild", "light", row->Lights, problems);
    CheckSites(engine, "CrossWalk", "crosswalk", row->Crosswalks, problems);
  }
  return problems;
}

}  // namespace jamless
