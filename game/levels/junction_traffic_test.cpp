#include <gtest/gtest.h>

#include <algorithm>

#include "engine/spline/spline.h"
#include "game/junctions/junction.h"
#include "game/levels/level_builder.h"
#include "game/levels/level_check.h"
#include "game/roads/junction_point.h"
#include "game/traffic/spawn_point_controller.h"
#include "game/traffic/traffic_test_scene.h"

namespace jamless {
namespace {

using testing::kFrame;

// A T junction: A comes in from the west with a bend, B from the north, C from the south; every spawn point
// sends cars to both others, so every way of the junction is driven.
constexpr const char* kTJunction = R"({"T": {
  "floor": [-150, -150, 150, 150],
  "spawners": {
    "A": {"road": [[-12, 0], [-67, 0], [-87, -20], [-122, -20]], "targets": "BC"},
    "B": {"road": [[0, 12], [0, 112]], "targets": "AC"},
    "C": {"road": [[0, -12], [0, -112]], "targets": "AB"}
  },
  "junctions": {"J1": {"ends": ["B", "C", "A"]}}
}})";

struct JunctionTraffic : testing::TrafficScene {
  std::vector<LevelTemplate> levels;

  explicit JunctionTraffic(const char* descriptions) {
    std::vector<std::string> problems;
    levels = BuildLevelTemplates(descriptions, &car->root(), problems);
    EXPECT_TRUE(problems.empty());
    LoadLevelNetwork(engine, levels.front());
    traffic = &engine.createObject("TrafficController").addComponent<TrafficController>();
    traffic->setPlayerState(TrafficController::PlayerState::play);
  }
  void stopSpawning() {
    for (SpawnPointController* spawner : engine.findAll<SpawnPointController>()) spawner->setEnabled(false);
  }
};

TEST(JunctionTraffic, EveryCarThroughATJunctionArrives) {
  JunctionTraffic scene(kTJunction);
  int spawned = 0;
  for (int frame = 0; frame < static_cast<int>(90 / kFrame); ++frame) {
    scene.engine.advance(kFrame);
    spawned = std::max(spawned, scene.traffic->carsOnMap);
  }
  scene.stopSpawning();
  ASSERT_GE(spawned, 6);
  // The last cars spawned need about half a minute to cross the map.
  scene.runSeconds(60);
  EXPECT_EQ(scene.traffic->carsOnMap, 0);
  EXPECT_EQ(scene.engine.findAll<Car>().size(), 0u);
}

// The way of `junction` from the road end at `from` to the road end at `to`, and the ways it waits for.
const WayConflicts* WaysWaitedFor(const engine::GameObject& junction, const glm::vec3& from, const glm::vec3& to) {
  for (const JunctionPoint* entry : junction.getComponentsInChildren<JunctionPoint>())
    for (const WayConflicts& wait : entry->conflicts) {
      const engine::Spline& way = *wait.way;
      if (glm::distance(way.pointPosition(0), from) < 1e-3f &&
          glm::distance(way.pointPosition(way.pointCount() - 1), to) < 1e-3f)
        return &wait;
    }
  return nullptr;
}

TEST(JunctionTraffic, ALeftTurnWaitsForTheOncomingLaneItCrosses) {
  std::vector<std::string> problems;
  const std::vector<LevelTemplate> levels = BuildLevelTemplates(kTJunction, nullptr, problems);
  ASSERT_EQ(levels.size(), 1u);
  const engine::GameObject& junction = *levels[0].prefab->root().findChild("J1");
  const glm::vec3 a(-12, 0, 0), b(0, 0, 12), c(0, 0, -12);
  const WayConflicts* leftTurn = WaysWaitedFor(junction, c, a);
  const WayConflicts* straightOn = WaysWaitedFor(junction, b, c);
  ASSERT_TRUE(leftTurn && straightOn);
  const auto& waited = leftTurn->crossingWays;
  EXPECT_TRUE(
      std::any_of(waited.begin(), waited.end(), [&](const auto& way) { return way.get() == straightOn->way.get(); }));
}

}  // namespace
}  // namespace jamless
