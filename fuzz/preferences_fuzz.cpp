// The preferences file: read by type, then changed, which writes it again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/services/data_folder.h"
#include "engine/services/preferences.h"

// Stores the bytes in an in-memory folder before Preferences opens on it, then reads three keys,
// each as a different type.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::DataFolder folder = engine::DataFolder::inMemory();
  folder.write("preferences.json", std::string_view(reinterpret_cast<const char*>(data), size));
  engine::Preferences preferences(&folder);
  const int money = preferences.getInt("Money");
  preferences.getFloat("volume");
  preferences.getString("Path");
  // Halving first keeps the sum in range: even the largest int cannot overflow.
  preferences.setInt("Money", money / 2 + 1);
  return 0;
}
