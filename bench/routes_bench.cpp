// Building the route table of a level-sized network: nine spawners round a grid of six junctions.
#include <benchmark/benchmark.h>

#include <glm/geometric.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/roads/network_builder.h"
#include "game/roads/route_controller.h"

namespace jamless {
namespace {

constexpr float kArm = 8;  // from a junction's centre to the ends of its roads

// Junctions on a 3 × 2 grid, 100 apart, joined by seven roads; eight spawners on the corners' outer sides and one
// south of the middle of the bottom row.
void BuildGrid(NetworkBuilder& network) {
  std::vector<std::vector<std::pair<Road*, RoadEnd>>> ends(6);
  const auto centre = [](int k) { return glm::vec3(100.0f * (k % 3), 0.0f, 100.0f * (k / 3)); };
  const auto join = [&](int from, int to) {
    const glm::vec3 along = glm::normalize(centre(to) - centre(from));
    Road& road = network.road("R" + std::to_string(from) + std::to_string(to),
                              straightLine(centre(from) + along * kArm, centre(to) - along * kArm, 9));
    ends[from].push_back({&road, RoadEnd::start});
    ends[to].push_back({&road, RoadEnd::end});
  };
  for (auto [from, to] : {std::pair{0, 1}, {1, 2}, {3, 4}, {4, 5}, {0, 3}, {1, 4}, {2, 5}}) join(from, to);
  const std::pair<int, glm::vec3> spawns[] = {{0, {-1, 0, 0}}, {0, {0, 0, -1}}, {2, {1, 0, 0}},
                                              {2, {0, 0, -1}}, {3, {-1, 0, 0}}, {3, {0, 0, 1}},
                                              {5, {1, 0, 0}},  {5, {0, 0, 1}},  {1, {0, 0, -1}}};
  char letter = 'A';
  for (auto [junction, outward] : spawns) {
    const glm::vec3 at = centre(junction);
    CarSpawner& spawner =
        network.spawnPoint(std::string(1, letter++), straightLine(at + outward * kArm, at + outward * 40.0f, 4));
    ends[junction].push_back({&NetworkBuilder::firstRoadOf(spawner), RoadEnd::start});
  }
  for (int k = 0; k < 6; ++k) network.junction("J" + std::to_string(k), ends[k]);
}

void BM_CreateAllRoutes(benchmark::State& state) {
  std::size_t routeCount = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<engine::Engine>(1);
    RouteController* routes = nullptr;
    loadNetworkScene(*engine, [&](NetworkBuilder& network) {
      network.pointCatalogue();
      BuildGrid(network);
      // Created, so that the network lists the spawners, but started only below.
      routes = &network.routeController();
      routes->setEnabled(false);
    });
    state.ResumeTiming();

    routes->traceAllRoutes(true);

    state.PauseTiming();
    routeCount = 0;
    for (const auto& row : routes->allRoutes) routeCount += row.routes.size();
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["routes"] = static_cast<double>(routeCount);
}
BENCHMARK(BM_CreateAllRoutes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace jamless
