// The game's frame on a level of the built-in order as a player meets it: installed as every host installs it, the
// warm-up behind the main menu run, play started and the roads filled for a while before timing. One iteration is
// one 1/60 s frame, run back to back; the counters give the mean, the median and the 95th percentile of those frames
// in milliseconds, which `./jamless bench --web` sets beside the WebAssembly steps of the same level run so.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <numeric>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/widgets.h"
#include "game/config/builtin_data.h"
#include "game/config/level_table.h"
#include "game/frame/traffic_controller.h"
#include "game/scenes/install_game.h"
#include "game/session/game_session.h"
#include "game/traffic/initial_traffic_creator.h"

namespace jamless {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFramesAtMost = 60 * 60;
constexpr int kFillFrames = 90 * 60;  // the busiest level reaches its most cars after about 80 s

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  const auto at = static_cast<std::ptrdiff_t>(share * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + at, values.end());
  return values[static_cast<std::size_t>(at)];
}

void LevelFrame(benchmark::State& state) {
  engine::Engine engine;
  engine.input().setScreen(390, 844);
  GameOptions options;
  options.level = static_cast<int>(state.range(0));
  const auto game = InstallGame(engine, options);
  for (int frame = 0; frame < kWarmUpFramesAtMost; ++frame) {
    const auto* creator = engine.findFirst<InitialTrafficCreator>();
    if (creator && creator->executionStarted && creator->completed()) break;
    engine.advance(kFrame);
  }
  engine::GameObject* tap = engine.find("TapToPlay");
  if (engine::Button* button = tap ? tap->getComponent<engine::Button>() : nullptr) button->click();
  // As in the browser, the pointer rests where the tap to play left it: over the map, under no widget.
  engine.input().pointerMove(engine.input().screenSize() / 2.0f);
  for (int frame = 0; frame < kFillFrames; ++frame) engine.advance(kFrame);

  std::vector<double> milliseconds;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    engine.advance(kFrame);
    milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  const TrafficController* traffic = GameSession::Of(engine).traffic;
  state.counters["cars"] = traffic ? traffic->carsOnMap : 0;
  state.counters["meanMs"] =
      std::accumulate(milliseconds.begin(), milliseconds.end(), 0.0) / static_cast<double>(milliseconds.size());
  state.counters["medianMs"] = Percentile(milliseconds, 0.5);
  state.counters["p95Ms"] = Percentile(milliseconds, 0.95);
}

// Every level of the order by its number; a run names one with --benchmark_filter=^LevelFrame/N/.
const bool kRegistered = [] {
  const auto levels = static_cast<int>(SplitPattern(builtin::kLevelOrder).size());
  benchmark::RegisterBenchmark("LevelFrame", LevelFrame)->DenseRange(1, levels)->Iterations(600)->Unit(
      benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace jamless
