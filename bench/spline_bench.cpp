#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_follower.h"

namespace {

// A winding road of `points` control points, about 10 units apart.
engine::Spline& windingRoad(engine::Engine& engine, int points) {
  engine::Spline& road = engine.createObject("road").addComponent<engine::Spline>();
  for (int i = 0; i < points; ++i) road.setPointPosition(i, {10.0f * i, 0.0f, 15.0f * std::sin(0.7f * i)});
  road.rebuild();
  return road;
}

// Percents spread over the road without a pattern the branch predictor could learn.
double nextPercent(double percent) { return std::fmod(percent + 0.6180339887, 1.0); }

void splineEvaluate(benchmark::State& state) {
  engine::Engine engine;
  const engine::Spline& road = windingRoad(engine, static_cast<int>(state.range(0)));
  double percent = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(road.evaluate(percent));
    percent = nextPercent(percent);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(splineEvaluate)->Arg(8)->Arg(64)->Arg(512);

void splineTravel(benchmark::State& state) {
  engine::Engine engine;
  const engine::Spline& road = windingRoad(engine, static_cast<int>(state.range(0)));
  double percent = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(road.travel(percent, 0.08f));
    percent = nextPercent(percent);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(splineTravel)->Arg(8)->Arg(64)->Arg(512);

// A frame of the traffic: every car advances along its road and takes its new pose.
void followersFrame(benchmark::State& state) {
  engine::Engine engine;
  std::vector<engine::Spline*> roads;
  for (int i = 0; i < 40; ++i) roads.push_back(&windingRoad(engine, 30));
  const auto cars = static_cast<int>(state.range(0));
  double percent = 0.0;
  for (int i = 0; i < cars; ++i) {
    auto& follower = engine.createObject("car").addComponent<engine::SplineFollower>();
    follower.spline = roads[static_cast<std::size_t>(i) % roads.size()];
    follower.followSpeed = 5.0f;
    follower.direction = i % 2 ? engine::Direction::Backward : engine::Direction::Forward;
    follower.setPercent(percent = nextPercent(percent));
  }
  engine.advance(1.0f / 60.0f);  // first frames start the components
  for (auto _ : state) engine.advance(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * cars);
}
BENCHMARK(followersFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
