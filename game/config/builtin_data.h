#pragma once

#include <string_view>

// The data files built into the program (see cmake/embed.cmake), without surrounding white space.
namespace jamless::builtin {

extern const std::string_view kLevelTable;  // data/level-table.json: the 48-row level table
extern const std::string_view kLevelOrder;  // data/level-order.txt: the level order
extern const std::string_view kLevelTemplates;  // data/levels/levels.json: the level descriptions

}  // namespace jamless::builtin
