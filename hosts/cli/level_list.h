#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace jamless::cli {

// The number of levels in the order, as the level manager plays them.
int LevelCount();

// "3", "1,4,9" or "2-5,7": whole numbers from `lowest` to `highest` in the order given, or nullopt.
std::optional<std::vector<int>> ParseNumberList(std::string_view text, int lowest, int highest);

}  // namespace jamless::cli
