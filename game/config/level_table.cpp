/*
 * Turns the text of the level table into LevelInfo rows and back, and finds rows by name.
 * forEachMember is the one place that walks the JSON keys with their members; reading and writing
 * both go through it, so they agree on keys and order. GetJsonLevelArray parses the text and hands
 * each row to readRow, and the first fault refuses the whole table. The functions share no
 * changing state.
 */
#include "game/config/level_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/services/json_input.h"

namespace jamless {

namespace {

using Json = nlohmann::ordered_json;

// A new number member outside the spawners needs a line here, or it is neither read nor written.
// The array size must match the count: a spare entry would be an empty key with a null member
// pointer.
constexpr std::array<std::pair<std::string_view, LevelNumber>, 9> kLevelNumbers = {{
    {"Roads", &LevelInfo::Roads},
    {"Lights", &LevelInfo::Lights},
    {"Crosswalks", &LevelInfo::Crosswalks},
    {"InitialTimeScale", &LevelInfo::InitialTimeScale},
    {"SpawnerCounts", &LevelInfo::SpawnerCounts},
    {"Junction3Min", &LevelInfo::Junction3Min},
    {"Junction3Max", &LevelInfo::Junction3Max},
    {"Junction4Min", &LevelInfo::Junction4Min},
    {"Junction4Max", &LevelInfo::Junction4Max},
}};

std::string spawnerKey(char letter, std::string_view stem) {
  return "Spawner" + std::string(1, letter) + "_" + std::string(stem);
}

// Every member of a row with its JSON key, in record order. `text` and `number` are called with (key, member).
template <class Text, class Number>
void forEachMember(Text text, Number number) {
  text("LevelName", &LevelInfo::LevelName);
  for (const auto& [key, member] : kLevelNumbers) number(key, member);
  for (const auto& [key, member] : kJunctionMembers) text(key, member);
  for (const SpawnerMembers& s : kSpawnerMembers) {
    // The key is a temporary string, so the callbacks may use their string_view only during the
    // call.
    text(spawnerKey(s.letter, "Pattern"), s.Pattern);
    number(spawnerKey(s.letter, "LoopDelayMin"), s.LoopDelayMin);
    number(spawnerKey(s.letter, "LoopDelayMax"), s.LoopDelayMax);
    number(spawnerKey(s.letter, "SpawnDistanceMin"), s.SpawnDistanceMin);
    number(spawnerKey(s.letter, "SpawnDistanceMax"), s.SpawnDistanceMax);
  }
}

// The largest float below 2^31: every float up to it in size converts to int.
constexpr double kLargestIntFloat = 2147483520.0;

// SpawnerCounts is not among them, so it is held only to the float range.
bool truncatedToInt(LevelNumber member) {
  if (member == &LevelInfo::Roads || member == &LevelInfo::Lights || member == &LevelInfo::Crosswalks) return true;
  return std::any_of(kSpawnerMembers.begin(), kSpawnerMembers.end(), [&](const SpawnerMembers& s) {
    return member == s.SpawnDistanceMin || member == s.SpawnDistanceMax;
  });
}

// The whole name has to be used up: "-1" and "007" read as numbers, while "", "+1", "12a" and
// values beyond int give nullopt.
std::optional<int> rowNumber(std::string_view name) {
  int value = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
  if (error != std::errc() || end != name.data() + name.size()) return std::nullopt;
  return value;
}

// `problem` must come in empty: it keeps the first fault found, and being empty at the end is what
// marks the row as good.
std::optional<LevelInfo> readRow(const Json& object, std::string& problem) {
  LevelInfo row;
  auto wrongType = [&](std::string_view key, std::string_view wanted) {
    if (problem.empty()) problem = "\"" + std::string(key) + "\" is not " + std::string(wanted);
  };
  forEachMember(
      [&](std::string_view key, LevelText member) {
        const auto it = object.find(key);
        if (it == object.end()) return;
        if (it->is_string()) {
          row.*member = it->get<std::string>();
        } else if (it->is_number()) {
          row.*member = it->dump();  // a number stands for its decimal text: 0 is the pattern "0"
        } else {
          wrongType(key, "a text or a number");
        }
      },
      [&](std::string_view key, LevelNumber member) {
        const auto it = object.find(key);
        if (it == object.end()) return;
        if (!it->is_number()) return wrongType(key, "a number");
        // Counts and distances are truncated to int when the level starts; outside the range the conversion
        // (double to float, or float to int) is undefined.
        const bool whole = truncatedToInt(member);
        const double limit = whole ? kLargestIntFloat : std::numeric_limits<float>::max();
        const double value = it->get<double>();
        // Compared as a double, before the narrowing below. 3e9 fails here for Roads but passes
        // for Junction3Max.
        if (std::abs(value) > limit) {
          return wrongType(key, whole ? "a number from -2147483520 to 2147483520" : "a number within the float range");
        }
        row.*member = static_cast<float>(value);
      });
  if (!problem.empty()) return std::nullopt;
  return row;
}

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlank = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  // For " L3 " `first` is 1 and the last non-blank is 2, so 2 characters are kept. The result
  // points into `text` and must not outlive it.
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

bool rowMatches(const LevelInfo& row, std::string_view levelName) {
  return row.LevelName && trimmed(*row.LevelName) == trimmed(levelName);
}

}  // namespace

std::optional<LevelTable> GetJsonLevelArray(std::string_view json, std::string* problem) {
  std::string rowProblem;
  auto fail = [&](std::string text) -> std::optional<LevelTable> {
    if (problem) *problem = std::move(text);
    return std::nullopt;
  };
  std::string limit;
  const Json parsed = engine::parseJsonInput<Json>(json, limit);
  // A filled `limit` means the text broke one of the parser's limits rather than the JSON syntax,
  // and its words complete the sentence.
  if (parsed.is_discarded())
    return fail(limit.empty() ? "the level table is not valid JSON" : "the level table " + limit);
  if (!parsed.is_object()) return fail("the level table is not a JSON object of rows");
  if (parsed.empty()) return fail("the level table has no rows");
  LevelTable table;
  for (const auto& [name, value] : parsed.items()) {
    const std::optional<int> number = rowNumber(name);
    if (!number) return fail("row name \"" + name + "\" is not a whole number");
    if (!value.is_object()) return fail("row \"" + name + "\" is not an object");
    std::optional<LevelInfo> row = readRow(value, rowProblem);
    if (!row) return fail("row \"" + name + "\": " + rowProblem);
    // Equal names were merged by the parser, but "2" and "02" are different names and give two
    // entries with number 2.
    table.emplace_back(*number, std::move(*row));
  }
  return table;
}

nlohmann::ordered_json LevelInfoToJson(const LevelInfo& row) {
  Json object = Json::object();
  forEachMember(
      [&](std::string_view key, LevelText member) {
        // readRow refuses null, so a row written with a missing text does not read back.
        object[std::string(key)] = (row.*member) ? Json(*(row.*member)) : Json(nullptr);
      },
      [&](std::string_view key, LevelNumber member) { object[std::string(key)] = FloatToJson(row.*member); });
  return object;
}

nlohmann::ordered_json FloatToJson(float value) {
  if (std::trunc(value) == value && std::abs(value) < 1e15f) return static_cast<std::int64_t>(value);
  // The fewest digits that read back as the same float (the web build's library has no float to_chars).
  char text[32];
  // For 1.15f one digit gives 1 and two give 1.1, which read back as other floats; three give 1.15
  // and end the loop. Nine digits are enough for any finite float.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtof(text, nullptr) == value) break;
  }
  return std::strtod(text, nullptr);
}

std::vector<std::string> SplitPattern(std::string_view pattern) {
  std::vector<std::string> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t slash = pattern.find('/', start);
    // Without a further slash npos takes the rest of the text, even when it is empty, so n slashes
    // give n + 1 pieces.
    pieces.emplace_back(pattern.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (slash == std::string_view::npos) return pieces;
    start = slash + 1;
  }
}

bool HasLevelRow(const std::vector<LevelInfo>& rows, std::string_view levelName) {
  for (const LevelInfo& row : rows)
    if (rowMatches(row, levelName)) return true;
  return false;
}

// A result of 0 can also mean that the first row matched; HasLevelRow tells the two apart.
int LevelRowIndex(const std::vector<LevelInfo>& rows, std::string_view levelName) {
  int index = 0;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rowMatches(rows[i], levelName)) index = static_cast<int>(i);
  return index;
}

}  // namespace jamless
