/*
 * Feeds parseJsonInput texts on both sides of its depth and size limits, then texts holding
 * numbers beyond the range of a double. A refusal shows in two results, the discarded value and
 * the words left in `problem`; broken JSON gives the first without the second.
 */
#include "engine/services/json_input.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// The innermost array is empty: nested(2) is [[]].
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonInput, RefusesTextBeyondTheDepthAndSizeLimitsAndReadsTheRest) {
  const std::string inString(1000, '[');
  // An enclosing object or array is a level of its own: around nested(63) it makes 64 and passes,
  // around nested(64) it makes 65.
  const std::pair<std::string, const char*> cases[] = {
      {nested(64), ""},
      {nested(65), "nests deeper than 64 levels"},
      {R"({"a": )" + nested(63) + "}", ""},
      {R"({"a": )" + nested(64) + "}", "nests deeper than 64 levels"},
      {"[\"" + inString + "\"]", ""},                                     // brackets in a string do not nest
      {"[\"\\\"" + inString + "\"]", ""},                                 // nor after an escaped quote
      {"[\"\\\\\", " + nested(64) + "]", "nests deeper than 64 levels"},  // an escaped backslash ends no string
      {"[\"" + std::string(kMaxJsonInputBytes, 'x') + "\"]", "is larger than 1 MiB"},
  };
  for (const auto& [text, problem] : cases) {
    std::string found;
    const nlohmann::json parsed = parseJsonInput<nlohmann::json>(text, found);
    // Cut to 80 characters, because one case is over a megabyte long.
    EXPECT_EQ(found, problem) << text.substr(0, 80);
    EXPECT_EQ(parsed.is_discarded(), *problem != '\0') << text.substr(0, 80);
  }
  std::string found;
  EXPECT_TRUE(parseJsonInput<nlohmann::ordered_json>("{\"a\": ", found).is_discarded());
  EXPECT_EQ(found, "");  // not JSON: the caller says so in its own words
}

TEST(JsonInput, ANumberTooLargeForADoubleReadsAsItsText) {
  std::string problem;
  const nlohmann::json parsed =
      parseJsonInput<nlohmann::json>(R"({"a": 1e400, "b": [-2E+999, 1e-400, 7], "c": "1e400", "d": 2.5})", problem);
  // 1e-400 underflows to zero, not infinity, so it stays a number.
  EXPECT_EQ(parsed, nlohmann::json::parse(R"({"a": "1e400", "b": ["-2E+999", 0.0, 7], "c": "1e400", "d": 2.5})"));
  EXPECT_EQ(problem, "");
  // Quoting 1e400 gets the second parse past the number, but the closing brace is still missing.
  EXPECT_TRUE(parseJsonInput<nlohmann::json>(R"({"a": 1e400)", problem).is_discarded());  // still broken
}

}  // namespace
}  // namespace engine
