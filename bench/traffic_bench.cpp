// Per-frame cost of the traffic: cars driving, their forward checks, the roads' bookkeeping and idle junctions, on
// a generated grid of parallel roads. Reports microseconds per car and frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_follower.h"
#include "game/frame/traffic_controller.h"
#include "game/junctions/junction.h"
#include "game/levels/remote_config_manager.h"
#include "game/roads/point.h"
#include "game/roads/road.h"
#include "game/traffic/car_controller.h"
#include "game/traffic/car_template.h"

namespace jamless {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kRoadLength = 1500;
constexpr float kCarSpacing = 20;
constexpr float kRoadSpacing = 15;
constexpr int kCarsPerRoad = 50;
constexpr int kPointsPerLane = 30;

struct GridTraffic {
  engine::Engine engine{11};
  std::unique_ptr<engine::Template> car = BuildCarTemplate();

  explicit GridTraffic(int cars) {
    if (!GlobalVariables::RemoteConfig) GlobalVariables::RemoteConfig = std::make_unique<RemoteConfigManager>();
    engine.createObject("TrafficController").addComponent<TrafficController>().playerState =
        TrafficController::PlayerState::play;
    const int roads = (cars + kCarsPerRoad - 1) / kCarsPerRoad;
    for (int r = 0; r < roads; ++r) {
      Road& road = addRoad(r);
      for (int c = 0; c < std::min(kCarsPerRoad, cars - r * kCarsPerRoad); ++c) addCar(road, c * kCarSpacing);
      engine.createObject("Junction").addComponent<Junction>().Pattern = {"1", "2"};
    }
    engine.advance(kFrame);
  }

  Road& addRoad(int index) {
    const float x = index * kRoadSpacing;
    engine::GameObject& object = engine.createObject("Road");
    Road& road = object.addComponent<Road>();
    road.isFirstRoad = true;  // links itself no further
    auto& spline = object.addComponent<engine::Spline>();
    std::vector<engine::SplinePoint> centre;
    for (int i = 0; i < kPointsPerLane; ++i) centre.push_back({{x, 0, kRoadLength * i / (kPointsPerLane - 1)}});
    spline.setPoints(centre);
    road.spline = spline;
    for (int i = 0; i < kPointsPerLane; ++i) {
      engine::GameObject& point = object.createChild("Point");
      point.transform().setPosition(centre[i].position + glm::vec3(2.2f, 0, 0));
      road.forwardPoints.emplace_back(point.addComponent<Point>());
    }
    road.forwardPoint = object.createChild("ForwardPoint").transform();
    road.backwardPoint = object.createChild("BackwardPoint").transform();
    road.backwardPoint->setPosition({x, 0, kRoadLength + 100});
    return road;
  }

  void addCar(Road& road, float along) {
    auto& driver = *engine.instantiate(car->root()).getComponent<CarControllerNew>();
    PutOnSpline(*driver.follower, road.spline, true);
    driver.follower->setPercent(along / kRoadLength);
    driver.direction = CarControllerNew::Direction::forward;
    road.SetNewCarForTrafficSituation(driver.transform(), true);
    driver.lastOnTheRoad = road;
  }
};

void TrafficFrame(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  GridTraffic grid(cars);
  for (auto _ : state) grid.engine.advance(kFrame);
  state.counters["us_per_car_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * cars * 1e-6,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(TrafficFrame)->Arg(50)->Arg(2000)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
}  // namespace jamless
