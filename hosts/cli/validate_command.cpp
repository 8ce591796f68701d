/*
 * Builds the level templates and reads the level table, then loads each template into an engine
 * and collects the problems CheckLevel finds. Results gather in one JSON array, which is printed
 * as it is or turned into a line per entry. The exit code is 0 when every template was built and
 * none has a problem.
 */
#include <array>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "game/config/builtin_data.h"
#include "game/levels/level_builder.h"
#include "game/levels/level_check.h"
#include "hosts/cli/commands.h"

namespace jamless::cli {

namespace {

constexpr Flag kJson{"--json", ""};
constexpr std::array kFlags = {kJson};

int run(const Options& options, std::ostream& out, std::ostream& err) {
  std::vector<std::string> unbuilt;
  const std::vector<LevelTemplate> levels = BuildBuiltinLevelTemplates(nullptr, unbuilt);
  std::string tableProblem;
  const std::optional<LevelTable> table = GetJsonLevelArray(builtin::kLevelTable, &tableProblem);
  if (!table) {
    err << "jamless validate: the built-in level table cannot be read: " << tableProblem << '\n';
    return 1;
  }
  // Filled in the table's own order, so an index found in rows also picks the matching entry, and
  // its number, in the table.
  std::vector<LevelInfo> rows;
  for (const auto& [number, row] : *table) rows.push_back(row);

  nlohmann::ordered_json report = nlohmann::ordered_json::array();
  // A template that could not be built is absent from levels, so it has to fail the run here.
  bool passed = unbuilt.empty();
  for (const std::string& problem : unbuilt) report.push_back({{"template", nullptr}, {"problems", {problem}}});
  for (const LevelTemplate& level : levels) {
    const bool hasRow = HasLevelRow(rows, level.name);
    const int index = LevelRowIndex(rows, level.name);
    // A new engine for each template, so that nothing loaded for one level is counted in the check
    // of the next.
    engine::Engine engine;
    LoadLevelNetwork(engine, level);
    // The index means something only when hasRow is true; without a row the check gets a null
    // pointer.
    const std::vector<std::string> problems = CheckLevel(engine, hasRow ? &rows[index] : nullptr);
    passed = passed && problems.empty();
    nlohmann::ordered_json line = {{"template", level.name}, {"row", nullptr}, {"problems", problems}};
    if (hasRow) line["row"] = (*table)[index].first;
    report.push_back(line);
  }

  if (options.has(kJson.name)) {
    out << nlohmann::ordered_json{{"passed", passed}, {"levels", report}}.dump(2) << '\n';
  } else {
    for (const auto& line : report) {
      std::string problems;
      for (const auto& p : line["problems"]) problems += (problems.empty() ? "" : "; ") + p.get<std::string>();
      const std::string name = line["template"].is_null() ? "?" : line["template"].get<std::string>();
      const std::string row = line["row"].is_number() ? "row " + line["row"].dump() : "no row";
      out << name << "  " << row << "  " << (problems.empty() ? "ok" : "FAILED: " + problems) << '\n';
    }
    out << (passed ? "all templates pass\n" : "some templates fail\n");
  }
  return passed ? 0 : 1;
}

}  // namespace

const Command validateCommand{
    "validate", "[--json]", "check every level template against its level table row; exit 1 if any fails", kFlags, run};

}  // namespace jamless::cli
