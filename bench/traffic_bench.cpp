// Per-frame cost of the traffic on a generated grid map: spawners feeding four-way junctions with gates and
// passing zones, cars choosing routes, queueing at the gates, being released and ending at their targets' kill
// volumes. The map is made of districts of 2 × 2 junctions, as many as the car count asks for, so the traffic's
// density stays the same while the count grows. Set-up and the warm-up that fills the roads are not timed; the
// counters give microseconds per car and frame over the cars alive in each timed frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/colliders.h"
#include "engine/spline/spline.h"
#include "game/frame/traffic_controller.h"
#include "game/junctions/junction.h"
#include "game/config/remote_config_manager.h"
#include "game/roads/car_spawner.h"
#include "game/roads/junction_point.h"
#include "game/roads/network_builder.h"
#include "game/roads/point.h"
#include "game/roads/ray_target.h"
#include "game/roads/road.h"
#include "game/roads/spawn_point_name.h"
#include "game/session/game_session.h"
#include "game/traffic/car.h"
#include "game/traffic/car_template.h"
#include "game/traffic/spawn_point_controller.h"

namespace jamless {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSide = 2;  // junctions along each side of a district
constexpr float kJunctionSpacing = 120;
constexpr float kArm = 8;  // from a junction's centre to the ends of its roads
constexpr float kSpawnRoadLength = 90;
constexpr float kDistrictSpacing = 600;
constexpr int kCarsPerDistrict = 25;  // the cap of its spawners together
constexpr float kWarmUpScale = 8;     // the game's own warm-up fast-forward
constexpr int kWarmUpFrames = 600;    // 80 s of traffic

// One district: its junctions on a grid, inner roads between neighbours, and a spawner at each end of every street,
// sending its cars straight along the street to the other end; the crossing streets take turns at the gates.
class District {
 public:
  District(engine::World& world, NetworkBuilder& network, engine::GameObject& car, const glm::vec3& origin, int carCap)
      : world_(world), network_(network), origin_(origin), ends_(kSide * kSide) {
    for (int row = 0; row < kSide; ++row) {
      for (int col = 0; col < kSide; ++col) {
        if (col + 1 < kSide) join(at(col, row), at(col + 1, row));
        if (row + 1 < kSide) join(at(col, row), at(col, row + 1));
      }
    }
    for (int row = 0; row < kSide; ++row) {
      for (int col = 0; col < kSide; ++col) {
        if (col == 0) spawn(at(col, row), {-1, 0, 0}, row);
        if (col == kSide - 1) spawn(at(col, row), {1, 0, 0}, row);
        if (row == 0) spawn(at(col, row), {0, 0, -1}, kSide + col);
        if (row == kSide - 1) spawn(at(col, row), {0, 0, 1}, kSide + col);
      }
    }
    for (int k = 0; k < kSide * kSide; ++k) junction(k);
    const int count = static_cast<int>(spawners_.size());
    for (int i = 0; i < count; ++i) {
      spawners_[i]->carTemplate = car;
      spawners_[i]->maxCars = carCap / count + (i < carCap % count ? 1 : 0);
      auto& pattern = spawners_[i]->gameObject().addComponent<SpawnPointController>();
      for (int j = 0; j < count; ++j) {
        if (j == i || streets_[j] != streets_[i]) continue;
        pattern.targetNames.emplace_back(spawners_[j]->gameObject().getComponent<SpawnPointName>());
        pattern.pattern.push_back(pattern.targetNames.back()->letter);
      }
    }
  }

  const std::vector<CarSpawner*>& spawners() const { return spawners_; }

 private:
  int at(int col, int row) const { return row * kSide + col; }
  glm::vec3 centre(int k) const {
    return origin_ + glm::vec3(kJunctionSpacing * (k % kSide), 0, kJunctionSpacing * (k / kSide));
  }

  void join(int from, int to) {
    const glm::vec3 along = glm::normalize(centre(to) - centre(from));
    Road& road = network_.road("R" + std::to_string(from) + std::to_string(to),
                               straightLine(centre(from) + along * kArm, centre(to) - along * kArm, 11));
    ends_[from].push_back({&road, RoadEnd::start});
    ends_[to].push_back({&road, RoadEnd::end});
  }

  // A spawner at the end of street `street`: its cars cross the district to the spawner at the street's other end.
  void spawn(int junction, const glm::vec3& outward, int street) {
    const glm::vec3 from = centre(junction) + outward * kArm;
    CarSpawner& spawner = network_.spawnPoint(std::string(1, static_cast<char>('A' + spawners_.size())),
                                              straightLine(from, from + outward * kSpawnRoadLength, 8));
    spawners_.push_back(&spawner);
    streets_.push_back(street);
    ends_[junction].push_back({&NetworkBuilder::firstRoadOf(spawner), RoadEnd::start});
    // The cars that arrive end just before the spawner.
    const engine::Transform& last = NetworkBuilder::firstRoadOf(spawner).forwardPoints.back()->transform();
    engine::GameObject& kill = spawner.gameObject().createChild("Kill");
    kill.setTag("Kill");
    markRayTarget(kill, RayTargetKind::arrival);
    kill.transform().setPositionAndRotation(last.position() - last.forward() * 4.0f,
                                            engine::lookRotation(last.forward()));
    box(kill, {3, 4, 1}, {0, 2, 0});
  }

  // A junction whose gates take turns: a way yields to the other entries' ways into the same exit, and a passing
  // zone over the crossing marks the cars inside it.
  void junction(int k) {
    const std::string name = "J" + std::to_string(k);
    const std::vector<JunctionPoint*> entries = network_.junction(name, ends_[k]);
    engine::GameObject& object = world_.createObject(name);
    Junction& junction = object.addComponent<Junction>();
    junction.junctionType = Junction::JunctionType::fourJunction;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      junction.gatePattern.push_back(std::to_string(i + 1));
      entries[i]->transform().setParent(&object.transform());
      entries[i]->junction = junction;
      auto& gate = entries[i]->gameObject().addComponent<JunctionGate>();
      gate.junction = junction;
      gate.number = static_cast<int>(i + 1);
      for (std::size_t j = 0; j < entries.size(); ++j) {
        if (j == i) continue;
        for (WayConflicts& wait : entries[i]->conflicts)
          for (const JunctionWay& other : entries[j]->ways)
            if (exitOf(*wait.way) == exitOf(*other.spline)) wait.crossingWays.push_back(other.spline);
      }
    }
    engine::GameObject& zone = object.createChild("PassingZone");
    zone.setLayer(kPassingZoneLayer);
    zone.transform().setPosition(centre(k));
    box(zone, {2 * kArm + 4, 6, 2 * kArm + 4}, {0, 3, 0}).setTrigger(true);
  }

  static glm::vec3 exitOf(const engine::Spline& way) { return way.pointPosition(way.pointCount() - 1); }

  static engine::BoxCollider& box(engine::GameObject& object, const glm::vec3& size, const glm::vec3& center) {
    auto& collider = object.addComponent<engine::BoxCollider>();
    collider.setSize(size);
    collider.setCenter(center);
    return collider;
  }

  engine::World& world_;
  NetworkBuilder& network_;
  glm::vec3 origin_;
  std::vector<std::vector<std::pair<Road*, RoadEnd>>> ends_;
  std::vector<CarSpawner*> spawners_;
  std::vector<int> streets_;  // of each spawner
};

struct GridTraffic {
  engine::Engine engine{11};
  std::unique_ptr<engine::Template> car = buildCarTemplate();
  std::vector<CarSpawner*> spawners;

  explicit GridTraffic(int cars) {
    GameSession::Of(engine).configuration = std::make_shared<RemoteConfigManager>(RemoteConfig::Of(engine));
    const int districts = (cars + kCarsPerDistrict - 1) / kCarsPerDistrict;
    loadNetworkScene(engine, [&](NetworkBuilder& network) {
      engine.createObject("TrafficController").addComponent<TrafficController>().setPlayerState(
          TrafficController::PlayerState::play);
      network.pointCatalogue();
      network.routeController();
      for (int d = 0; d < districts; ++d) {
        const int cap = cars / districts + (d < cars % districts ? 1 : 0);
        District district(engine, network, car->root(), glm::vec3(kDistrictSpacing * d, 0, 0), cap);
        spawners.insert(spawners.end(), district.spawners().begin(), district.spawners().end());
      }
    });
    engine.time().setTimeScale(kWarmUpScale);
    for (int i = 0; i < kWarmUpFrames; ++i) engine.advance(kFrame);
    engine.time().setTimeScale(1);
  }

  int carCount() const {
    int count = 0;
    for (const CarSpawner* spawner : spawners) count += static_cast<int>(spawner->cars.size());
    return count;
  }
};

void TrafficFrame(benchmark::State& state) {
  GridTraffic grid(static_cast<int>(state.range(0)));
  double carFrames = 0;
  for (auto _ : state) {
    carFrames += grid.carCount();
    grid.engine.advance(kFrame);
  }
  state.counters["cars"] = carFrames / static_cast<double>(state.iterations());
  // How much of the traffic stands at the end: queued at a gate, or still for any reason.
  int queued = 0;
  int standing = 0;
  for (const Car* car : grid.engine.findAll<Car>()) {
    queued += car->queuedAtGate();
    standing += car->followSpeed() == 0;
  }
  state.counters["queued"] = queued;
  state.counters["standing"] = standing;
  state.counters["us_per_car_frame"] =
      benchmark::Counter(carFrames * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// On a shared machine the load of others only ever adds time: with --benchmark_repetitions, the least of the
// runs is the figure to compare.
BENCHMARK(TrafficFrame)
    ->Arg(50)
    ->Arg(500)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); });

}  // namespace
}  // namespace jamless
