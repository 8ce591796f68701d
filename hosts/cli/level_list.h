#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace jamless::cli {

// The number of levels in the order, as the level manager plays them.
int LevelCount();

// "3", "1,4,9" or "2-5,7": level numbers from 1 to `count`, or nullopt.
std::optional<std::vector<int>> ParseLevelList(std::string_view text, int count);

}  // namespace jamless::cli
