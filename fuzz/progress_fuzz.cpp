// The progress file as it is found in the data folder, and again re-signed, so that its entries are read too.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/engine.h"
#include "engine/services/data_folder.h"
#include "engine/services/json_input.h"
#include "engine/services/sha256.h"
#include "game/levels/level_manager.h"
#include "game/config/save_load.h"

namespace {

void playFrom(const std::string& file) {
  engine::Engine engine;
  engine.dataFolder().write("SaveData.json", file);
  jamless::SaveLoad::Open(engine);
  jamless::SaveLoad::LoadProgress();
  const int level = jamless::PlayableLevel(jamless::SaveLoad::Fetch(jamless::SaveKeys::_level));
  jamless::LevelIndexFor(level, 38);
  jamless::SaveLoad::Save(jamless::SaveKeys::_level.Key, level + 1);  // the level is won
  jamless::SaveLoad::SaveProgress();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  playFrom(text);
  std::string problem;
  nlohmann::ordered_json document = engine::parseJsonInput<nlohmann::ordered_json>(text, problem);
  if (document.is_object() && document.contains("_savedData")) {
    document["hashValue"] = engine::sha256Hex(document["_savedData"].dump(4));
    playFrom(document.dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  }
  return 0;
}
