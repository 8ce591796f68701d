// The level template descriptions: every level built that can be.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/levels/level_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> problems;
  jamless::BuildLevelTemplates(std::string_view(reinterpret_cast<const char*>(data), size), nullptr, problems);
  return 0;
}
