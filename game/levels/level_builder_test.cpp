/*
 * Exercises the path from a level description in JSON to a loaded level and the checks run on it.
 * A small T junction serves as the common input: a test edits its description, builds templates
 * from the text, and then either inspects the prefab and the reported problems or loads the
 * template into its own engine to cast rays, step time or call CheckLevel. The car model is null
 * throughout, since no test here spawns a car. The 48 built-in templates are also loaded and
 * checked against their rows of the level table.
 */
#include "game/levels/level_builder.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "game/junctions/cross_walk.h"
#include "game/junctions/junction.h"
#include "game/junctions/traffic_light.h"
#include "game/config/builtin_data.h"
#include "game/levels/level_check.h"
#include "game/roads/junction_point.h"

namespace jamless {
namespace {

// A T junction with spawn points A, B and C; `change` edits the description before it is built.
std::string TLevel(const std::function<void(nlohmann::json&)>& change = {}) {
  // The junction is centred on the origin and the three roads start 12 units from it: A runs up z,
  // B along positive x, C along negative x. "ABB" puts gate 1 in one light group and gates 2 and 3
  // in the other. The crosswalk at 0.5 of A's road lands at z = 12 + 0.5 * 108 = 66.
  nlohmann::json level = nlohmann::json::parse(R"({
    "floor": [-150, -150, 150, 150],
    "spawners": {
      "A": {"road": [[0, 12], [0, 120]], "targets": "BC"},
      "B": {"road": [[12, 0], [120, 0]], "targets": "AC"},
      "C": {"road": [[-12, 0], [-120, 0]], "targets": "AB"}
    },
    "junctions": {"J1": {"ends": ["A", "B", "C"]}},
    "lights": {"J1": "ABB"},
    "crosswalks": [{"road": "A", "at": 0.5}]
  })");
  // The edit receives the level itself, before it is wrapped under its name, so a case can write
  // l["spawners"] directly. A default-constructed function tests false and leaves the level as it
  // is.
  if (change) change(level);
  return nlohmann::json{{"T", level}}.dump();
}

// A "tutorial" of that name and those steps (JSON text).
nlohmann::json Tutorial(const std::string& name, const std::string& steps) {
  // Both pairs start with a string, so the braces make a JSON object and not an array of arrays.
  return {{"name", name}, {"steps", nlohmann::json::parse(steps)}};
}

// A table row for the T junction: patterns for the three spawners and for J1. The allowances equal
// what the description offers, three light sites and one crosswalk, so the site counts raise no
// problem unless a case increases them.
LevelInfo Row(const std::string& a, const std::string& b, const std::string& c, const std::string& j1) {
  LevelInfo row;
  row.LevelName = "T";
  row.SpawnerA_Pattern = a;
  row.SpawnerB_Pattern = b;
  row.SpawnerC_Pattern = c;
  row.J1 = j1;
  row.Lights = 3;
  row.Crosswalks = 1;
  return row;
}

// Builds the descriptions, loads the first level and returns the sentences CheckLevel finds for
// the row.
std::vector<std::string> Check(const std::string& descriptions, const LevelInfo& row) {
  std::vector<std::string> unbuilt;
  const std::vector<LevelTemplate> levels = BuildLevelTemplates(descriptions, nullptr, unbuilt);
  // The streamed part is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(unbuilt.empty()) << unbuilt.front();
  // Keeps levels.front() from being called on an empty vector; the returned text matches no
  // expected list, so the calling case fails too.
  if (levels.empty()) return {"not built"};
  // Declared after `levels` and so destroyed before it: the scene registered in the engine refers
  // to the template by reference.
  engine::Engine engine;
  LoadLevelNetwork(engine, levels.front());
  return CheckLevel(engine, &row);
}

TEST(LevelBuilder, EveryBuiltinTemplatePlaysItsRow) {
  std::vector<std::string> unbuilt;
  const std::vector<LevelTemplate> levels = BuildBuiltinLevelTemplates(nullptr, unbuilt);
  EXPECT_TRUE(unbuilt.empty());
  ASSERT_EQ(levels.size(), 48u);
  const auto table = GetJsonLevelArray(builtin::kLevelTable);
  ASSERT_TRUE(table);
  // The walk goes over the table's rows and looks up a template for each, so a template that no
  // row names is built and counted but not loaded here.
  for (const auto& [number, row] : *table) {
    const LevelTemplate* level = FindLevelTemplate(levels, *row.LevelName);
    ASSERT_TRUE(level) << *row.LevelName;
    engine::Engine engine;
    LoadLevelNetwork(engine, *level);
    EXPECT_EQ(CheckLevel(engine, &row), std::vector<std::string>{}) << *row.LevelName;
  }
}

// Inspects the built prefab directly, without an engine: gate numbers, the ways out of each entry
// and which of them must wait for others.
TEST(LevelBuilder, AJunctionHasOneGatePerEndAndItsCrossingWaysWait) {
  std::vector<std::string> unbuilt;
  const std::vector<LevelTemplate> levels = BuildLevelTemplates(TLevel(), nullptr, unbuilt);
  ASSERT_EQ(levels.size(), 1u);
  const engine::GameObject& junction = *levels[0].prefab->root().findChild("J1");
  // The description gives J1 no pattern of its own, so this is the default: one gate after the
  // other in number order.
  EXPECT_EQ(junction.getComponent<Junction>()->gatePattern, (std::vector<std::string>{"1", "2", "3"}));
  std::vector<int> gates;
  std::size_t waiting = 0;
  for (const JunctionGate* gate : junction.getComponentsInChildren<JunctionGate>()) {
    gates.push_back(gate->number);
    const JunctionPoint* entry = gate->gameObject().getComponent<JunctionPoint>();
    EXPECT_EQ(entry->junction.get(), junction.getComponent<Junction>());
    // With three ends, a car coming in by one has the other two to leave by.
    EXPECT_EQ(entry->ways.size(), 2u);
    // The sum runs over the whole junction because a single entry may have nothing to wait for;
    // the test asks only that some way waits for another.
    for (const WayConflicts& wait : entry->conflicts) waiting += wait.crossingWays.size();
  }
  EXPECT_EQ(gates, (std::vector<int>{1, 2, 3}));
  EXPECT_GT(waiting, 0u);  // a left turn crosses the way straight on
}

// The lights a car's forward ray meets within stopping reach along the lane that leads into `entry`, from `before`
// units short of the lane's end.
std::vector<const engine::GameObject*> LightsSeenFromLaneIn(engine::Engine& engine, const JunctionPoint& entry,
                                                            float before) {
  // The ray starts `before` units back from the lane's end at a height of 1.95 and is 5 long, but
  // hits from 4 units on are dropped. With `before` = 2, a light counts up to 2 units past the end
  // of the lane.
  const engine::Transform& lane = *entry.laneIn;
  std::vector<const engine::GameObject*> seen;
  for (const engine::RaycastHit& hit : engine.physics().raycastAll(
           lane.position() - lane.forward() * before + glm::vec3(0, 1.95f, 0), lane.forward(), 5))
    if (hit.distance < 4 && hit.collider->gameObject().tag().find("Light") != std::string::npos)
      seen.push_back(&hit.collider->gameObject());
  return seen;
}

// Casts the same rays twice: first with the lights unplaced, when no lane may see one, then with
// the three of them red and placed, when each lane must see exactly its own.
TEST(LevelBuilder, APlacedRedLightStopsTheLaneThatLeadsInAndOnlyThatLane) {
  std::vector<std::string> unbuilt;
  const std::vector<LevelTemplate> levels = BuildLevelTemplates(TLevel(), nullptr, unbuilt);
  engine::Engine engine;
  LoadLevelNetwork(engine, levels.front());
  const std::vector<TrafficLight*> lights = engine.findAll<TrafficLight>();
  ASSERT_EQ(lights.size(), 3u);
  const LightController& cycle = *lights[0]->gameObject().getComponentInParent<LightController>();
  EXPECT_GT(cycle.yellowSeconds, 0);
  // The group letters do not split the lights into separate sets: A and both Bs sit together in
  // the controller's single set.
  ASSERT_EQ(cycle.sets.size(), 1u);
  EXPECT_EQ(cycle.sets[0].lights.size(), 3u);

  const std::vector<JunctionPoint*> entries = engine.findAll<JunctionPoint>();
  ASSERT_EQ(entries.size(), 3u);
  for (const JunctionPoint* entry : entries)
    EXPECT_EQ(LightsSeenFromLaneIn(engine, *entry, 2), std::vector<const engine::GameObject*>{});
  for (TrafficLight* light : lights) {
    light->state = TrafficLight::State::red;
    light->place();
    light->gameObject().getComponent<engine::CapsuleCollider>()->setEnabled(true);  // as a build spot once offered
  }
  // One step passes between placing the lights and casting the rays again.
  engine.advance(0.02f);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    const std::vector<const engine::GameObject*> seen = LightsSeenFromLaneIn(engine, *entries[i], 2);
    // Must be an ASSERT, because the lines after it read seen[0].
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0]->getComponent<TrafficLight>()->stopCollider->gameObject().tag(), "LightBuild");
    EXPECT_TRUE(seen[0]->findChild("Light")->activeSelf());
    // The head facing this lane and no other.
    EXPECT_GT(glm::dot(seen[0]->transform().forward(), entries[i]->laneIn->forward()), 0.99f);
  }
}

TEST(LevelBuilder, PedestriansCrossBothLanesUntilTheBridgeTakesThemOverTheRays) {
  std::vector<std::string> unbuilt;
  const std::vector<LevelTemplate> levels = BuildLevelTemplates(TLevel(), nullptr, unbuilt);
  engine::Engine engine;
  LoadLevelNetwork(engine, levels.front());
  CrossWalk& crossing = *engine.findFirst<CrossWalk>();
  // Road A runs along x = 0; the crossing stands halfway along it, at z = 66.
  const auto walkersMet = [&](float seconds) {
    // Holds the parents of the colliders hit, so a pedestrian met by both rays or in many frames
    // counts once. The set is new on each call, which keeps the count after the bridge apart from
    // the one before it.
    std::set<const engine::GameObject*> met;
    // Steps of 0.02 seconds make 50 a second, so 20 seconds are 1000 frames.
    for (int frame = 0; frame < seconds * 50; ++frame) {
      engine.advance(0.02f);
      // One ray per lane, at x = 2.2 and x = -2.2, running in opposite directions. Each is 20 long
      // and covers z from 56 to 76, with the crossing in the middle.
      for (const glm::vec3 origin : {glm::vec3(2.2f, 1.95f, 56), glm::vec3(-2.2f, 1.95f, 76)})
        for (const engine::RaycastHit& hit : engine.physics().raycastAll(origin, {0, 0, origin.z < 66 ? 1 : -1}, 20))
          if (hit.collider->gameObject().compareTag("Walker")) met.insert(hit.collider->gameObject().parent());
    }
    return met.size();
  };
  EXPECT_EQ(walkersMet(20), 4u);
  crossing.buildBridge();
  // Time runs on from the first count, so pedestrians already on their way when the bridge is
  // built must not meet the rays either.
  EXPECT_EQ(walkersMet(20), 0u);
}

// Each case makes one edit to a description that otherwise builds, and expects no template and
// exactly one problem containing the given words.
TEST(LevelBuilder, BrokenDescriptionsAreLeftOutWithTheirFault) {
  struct Case {
    std::function<void(nlohmann::json&)> change;
    const char* fault;
  };
  const Case cases[] = {
      {[](auto& l) { l.erase("floor"); }, "no \"floor\""},
      {[](auto& l) {
         // A single point makes no polyline.
         l["spawners"]["A"]["road"] = {{0, 12}};
       },
       "spawner A needs a polyline"},
      {[](auto& l) { l["spawners"]["A"]["targets"] = "BQ"; }, "sends cars to Q"},
      {[](auto& l) {
         // The description has no road R9, so the end cannot be resolved although its form is
         // right.
         l["junctions"]["J1"]["ends"] = {"A", "B", "R9.start"};
       },
       "junction end \"R9.start\""},
      {[](auto& l) {
         l["junctions"]["J1"]["ends"] = {"A", "B"};
       },
       "three or four"},
      {[](auto& l) { l["lights"]["J1"] = "AB"; }, "one group"},
      {[](auto& l) {
         // Neither a road nor a spawner is called Z; the fraction alone would be acceptable.
         l["crosswalks"] = {{{"road", "Z"}, {"at", 0.5}}};
       },
       "crosswalk 1 needs"},
      {[](auto& l) {
         l["camera"] = {{"zoom", true}};
       },
       "camera setting \"zoom\""},
      {[](auto& l) { l["tutorial"] = Tutorial("Road", R"([{"lights": {"J1": [1]}}])"); }, "\"tutorial\" needs a \"name\""},
      {[](auto& l) { l["tutorial"] = Tutorial("Light", "[]"); }, "and a list of \"steps\""},
      {[](auto& l) { l["tutorial"] = Tutorial("Light", R"([{"wave": 1}])"); },
       "tutorial step 1 needs one of \"draw\", \"lights\" or \"crosswalks\", not \"wave\""},
      {[](auto& l) { l["tutorial"] = Tutorial("Path", R"([{"draw": [[0, 60]]}])"); },
       "tutorial step 1's \"draw\" needs a polyline"},
      {[](auto& l) { l["tutorial"] = Tutorial("Light", R"([{"lights": {"J1": [1]}}, {"lights": {"J1": [4]}}])"); },
       "tutorial step 2 names a light J1 4, which the level does not have"},
      {[](auto& l) { l["tutorial"] = Tutorial("Light", R"([{"lights": {"J1": [2, 2]}}])"); }, "names the light J1 2 twice"},
      {[](auto& l) { l["tutorial"] = Tutorial("CrossWalk", R"([{"crosswalks": [2]}])"); },
       "names crosswalk 2, and the level has 1"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    EXPECT_TRUE(BuildLevelTemplates(TLevel(c.change), nullptr, problems).empty()) << c.fault;
    // An ASSERT, since problems[0] is read next; it also catches an edit that reports more than
    // its one fault.
    ASSERT_EQ(problems.size(), 1u) << c.fault;
    EXPECT_NE(problems[0].find(c.fault), std::string::npos) << problems[0];
  }
  std::vector<std::string> problems;
  // An array at the top has no level names to go by, so the text as a whole yields one problem.
  EXPECT_TRUE(BuildLevelTemplates("[1, 2]", nullptr, problems).empty());
  EXPECT_EQ(problems.size(), 1u);
}

TEST(LevelBuilder, DescriptionsBeyondTheLimitsAreLeftOutWithTheirFault) {
  // The first two cases edit coordinates of the T junction; the third is raw text whose arrays
  // nest 100 deep, past the limit of 64.
  const std::pair<std::string, const char*> cases[] = {
      {TLevel([](auto& l) {
         l["spawners"]["A"]["road"][1] = {13222222223.0, -20};
       }),
       "spawner A has a point beyond 10000 units: [13222222223.0,-20]"},
      {TLevel([](auto& l) {
         // This number fits a double but not a float. The expected words stop before the point is
         // quoted, so its printed form is not compared.
         l["spawners"]["A"]["road"][0] = {0, -1e300};
       }),
       "spawner A has a point beyond"},
      {"{\"L1\": " + std::string(100, '[') + std::string(100, ']') + "}",
       "the text of the level descriptions nests deeper than 64 levels"},
  };
  for (const auto& [descriptions, fault] : cases) {
    std::vector<std::string> problems;
    EXPECT_TRUE(BuildLevelTemplates(descriptions, nullptr, problems).empty()) << fault;
    ASSERT_EQ(problems.size(), 1u) << fault;
    EXPECT_NE(problems[0].find(fault), std::string::npos) << problems[0];
  }
}

TEST(LevelCheck, FindsWhatARowNeedsAndTheTemplateLacks) {
  struct Case {
    std::function<void(nlohmann::json&)> change;
    LevelInfo row;
    // The complete list in the order CheckLevel reports it, compared for equality: a missing,
    // extra or reordered sentence fails the case.
    std::vector<std::string> problems;
  };
  // A row without problems: each letter is among its spawner's targets, "end" names no target, and
  // J1's pattern releases gates 1, 2 and 3 once each, in an order of its own.
  const LevelInfo plays = Row("B20/C30/end/B20/C25", "A20/C30/C25", "A30/B30/B25", "1/3/2");
  LevelInfo tooMany = plays;
  tooMany.Lights = 4;
  tooMany.Crosswalks = 2;
  const Case cases[] = {
      {{}, plays, {}},
      {{}, Row("B20/E30/B20", "0", "", "1/2/3"), {"spawner A: E is not among its targets"}},
      {{}, Row("B20/D30/B20", "", "", "1/2/3"), {"spawner A: D is not among its targets"}},
      {{}, Row("B20/B30/B20", "D20/A30/A20", "", "1/2/3"), {"spawner B: D is not among its targets"}},
      {{}, Row("B20/B30/B20", "", "", "1/2/4"), {"junction J1: no gate 4", "junction J1: gate 3 is never released"}},
      {{},
       [&] {
         LevelInfo r = plays;
         r.J2 = "1/2";
         return r;
       }(),
       {"junction J2: not in the level"}},
      {{}, tooMany, {"3 light sites for 4 allowed", "1 crosswalk sites for 2 allowed"}},
      {[](auto& l) {
         // Replaces spawner C with a plain road along the same line, so the junction keeps three
         // ends but R1's far end joins nothing. A and B then send cars only to each other.
         l["spawners"].erase("C");
         l["spawners"]["A"]["targets"] = "B";
         l["spawners"]["B"]["targets"] = "A";
         l["roads"] = {{"R1", {{-12, 0}, {-120, 0}}}};
         l["junctions"]["J1"]["ends"] = {"A", "B", "R1.start"};
       },
       Row("B20/B30/B20", "A20/A20/A30", "", "1/2/3"),
       // A dead end also traps the tracing of routes that try it first.
       {"road R1: the forward lane leads nowhere", "spawner B: no route to A"}},
      {[](auto& l) {
         // D's road lies far from the junction and its start is joined to nothing. D is a valid
         // target by name, so the fault shows as a missing route and not as a missing target.
         l["spawners"]["D"] = {{"road", {{300, 300}, {300, 400}}}};
         l["spawners"]["A"]["targets"] = "BCD";
       },
       Row("B20/D30/B20", "", "", "1/2/3"),
       {"road Road D: the backward lane leads nowhere", "spawner A: no route to D"}},
      // A's road runs up x = 0, B's along z = 0: a course between them can be drawn as it shows.
      {[](auto& l) { l["tutorial"] = Tutorial("Path", R"([{"draw": [[0, 60], [40, 60], [40, 0]]}])"); }, plays, {}},
      {[](auto& l) { l["tutorial"] = Tutorial("Path", R"([{"draw": [[20, 60], [40, 60], [40, 20]]}])"); },
       plays,
       {"tutorial step 1: the course does not start on a road", "tutorial step 1: the course does not end on a road"}},
      {[](auto& l) {
         l["tutorial"] = Tutorial("Path", R"([{"draw": [[0, 60], [40, 60], [40, 0]]}])");
         // The obstacle spans x 30 to 50 and z 20 to 40. The first stretch, along z = 60, stays
         // clear of it; the second, down x = 40, runs through it.
         l["obstacles"] = nlohmann::json::parse("[[30, 20, 50, 40]]");
       },
       plays,
       {"tutorial step 1: the course runs into an obstacle on its stretch 2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Check(TLevel(c.change), c.row), c.problems);
}

}  // namespace
}  // namespace jamless
