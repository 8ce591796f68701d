// Loading a progress document of many entries: the file limit admits about 16,000 of them.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/engine.h"
#include "engine/services/data_folder.h"
#include "engine/services/sha256.h"
#include "game/config/save_load.h"

namespace jamless {
namespace {

void ProgressLoad(benchmark::State& state) {
  nlohmann::ordered_json entries = nlohmann::ordered_json::array();
  for (int i = 0; i < state.range(0); ++i)
    entries.push_back({{"_key", "Key" + std::to_string(i)}, {"_value", R"({"Value":[1]})"}});
  const nlohmann::ordered_json document = {{"hashValue", engine::sha256Hex(entries.dump(4))}, {"_savedData", entries}};
  const std::string text = document.dump();
  engine::Engine engine;
  for (auto _ : state) {
    engine.dataFolder().write("SaveData.json", text);  // in memory: cheap next to the load
    SaveLoad::Open(engine);
    SaveLoad::LoadProgress();
    benchmark::DoNotOptimize(SaveLoad::Fetch(SaveKeys::_level));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(ProgressLoad)->RangeMultiplier(4)->Range(1 << 8, 1 << 14)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace jamless
