/*
 * Lists the playable levels from the built-in data alone, without starting an engine. The level
 * order gives the sequence, the templates decide which names stay, and the level table adds a row
 * number where one exists.
 */
#include <array>
#include <nlohmann/json.hpp>

#include "game/config/builtin_data.h"
#include "game/levels/level_builder.h"
#include "hosts/cli/commands.h"

namespace jamless::cli {

namespace {

constexpr Flag kJson{"--json", ""};
constexpr std::array kFlags = {kJson};

int run(const Options& options, std::ostream& out, std::ostream& err) {
  std::vector<std::string> unbuilt;
  const std::vector<LevelTemplate> levels = BuildBuiltinLevelTemplates(nullptr, unbuilt);
  // A template that could not be built is reported, but the listing goes on and the status stays
  // 0.
  for (const std::string& problem : unbuilt) err << "jamless levels: " << problem << '\n';
  const std::optional<LevelTable> table = GetJsonLevelArray(builtin::kLevelTable);
  // The rows are copied in table order without their numbers, so an index into `rows` is also an
  // index into `*table`.
  std::vector<LevelInfo> rows;
  if (table)
    for (const auto& [number, row] : *table) rows.push_back(row);

  // The playable list: the level order's names that have a template, a name given twice played twice.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const std::string& name : SplitPattern(builtin::kLevelOrder)) {
    if (!FindLevelTemplate(levels, name)) continue;
    // The size is read before the entry is added, so indexes start at 0 and names without a
    // template leave no gap.
    nlohmann::ordered_json entry = {{"index", list.size()}, {"template", name}, {"row", nullptr}};
    // `table` may be empty, so this dereference relies on `HasLevelRow` finding nothing in an
    // empty `rows`.
    if (HasLevelRow(rows, name)) entry["row"] = (*table)[LevelRowIndex(rows, name)].first;
    list.push_back(entry);
  }
  if (options.has(kJson.name)) {
    out << list.dump(2) << '\n';
  } else {
    for (const auto& entry : list)
      out << entry["index"].get<int>() << "  " << entry["template"].get<std::string>() << "  "
          << (entry["row"].is_null() ? "no row" : "row " + entry["row"].dump()) << '\n';
  }
  return 0;
}

}  // namespace

const Command levelsCommand{"levels", "[--json]", "list the playable levels of the built-in level order", kFlags, run};

}  // namespace jamless::cli
