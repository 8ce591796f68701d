// The level table as a remote setting may carry it: read, written back, and its patterns split.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/config/level_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string problem;
  if (const std::optional<jamless::LevelTable> table = jamless::GetJsonLevelArray(text, &problem)) {
    for (const auto& [number, row] : *table) {
      jamless::LevelInfoToJson(row).dump();
      for (const auto& [name, member] : jamless::kJunctionMembers)
        if (row.*member) jamless::SplitPattern(*(row.*member));
    }
  }
  return 0;
}
