/*
 * Checks the table reader and its helpers on short texts, then the level data built into the
 * program. The first tests give GetJsonLevelArray and the lookup functions small inputs with known
 * results. The BuiltinTable tests read the built-in table anew for each test and hold it to fixed
 * facts: timings, pattern counts, ranges and the grammar of the patterns. Three rows are also
 * compared in full with rows made by tellingRow, so a change to the data files may have to be
 * matched here.
 */
#include "game/config/level_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "game/config/builtin_data.h"

namespace jamless {
namespace {

LevelTable parse(std::string_view text) {
  std::string problem;
  std::optional<LevelTable> table = GetJsonLevelArray(text, &problem);
  EXPECT_TRUE(table) << problem;
  return table.value_or(LevelTable{});
}

TEST(LevelTable, ReadsNumbersTextsAndMissingKeys) {
  const LevelTable table = parse(R"({"7": {"LevelName": "L7", "Roads": 2, "Junction3Max": 1.15, "Lights": 2.9,
                                         "J1": "1/3/3/1/2", "J2": "", "SpawnerG_Pattern": 0, "SpawnerA_Pattern": 25.5,
                                         "Unknown": [1]}})");
  ASSERT_EQ(table.size(), 1u);
  const auto& [number, row] = table[0];
  EXPECT_EQ(number, 7);
  EXPECT_EQ(row.LevelName, "L7");
  EXPECT_EQ(row.Roads, 2.0f);
  EXPECT_EQ(row.Junction3Max, 1.15f);
  EXPECT_EQ(static_cast<int>(row.Lights), 2);  // allowances truncate
  EXPECT_EQ(row.J1, "1/3/3/1/2");
  EXPECT_EQ(row.J2, "");
  EXPECT_EQ(row.SpawnerG_Pattern, "0");
  EXPECT_EQ(row.SpawnerA_Pattern, "25.5");
  // Missing keys keep their defaults: 0, and no text at all (not even "").
  EXPECT_EQ(row.Crosswalks, 0.0f);
  EXPECT_EQ(row.J3, std::nullopt);
  EXPECT_EQ(row.SpawnerB_Pattern, std::nullopt);
}

// The second "-1" replaces the value of the first but keeps its place, so it still stands between
// 2 and 1. Row numbers may be negative and in any order.
TEST(LevelTable, KeepsDocumentOrderAndLetsTheLastDuplicateWin) {
  const LevelTable table = parse(R"({"2": {"LevelName": "L2"}, "-1": {"LevelName": "first"}, "1": {},
                                     "-1": {"LevelName": "again"}})");
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0].first, 2);
  EXPECT_EQ(table[1].first, -1);
  EXPECT_EQ(table[1].second.LevelName, "again");
  EXPECT_EQ(table[2].first, 1);
}

// Each case gives a piece of the sentence expected in `problem`. 4294967296 is 2^32 and too large
// for an int row number; a LevelName of null is refused although a missing one is allowed.
TEST(LevelTable, RefusesTextsThatAreNotATableOfRows) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "not valid JSON"},
      {"{\"1\": {}", "not valid JSON"},
      {"[{}]", "not a JSON object"},
      {"{}", "no rows"},
      {R"({"one": {}})", "\"one\""},
      {R"({"4294967296": {}})", "\"4294967296\""},
      {R"({"1": "L1"})", "row \"1\" is not an object"},
      {R"({"1": {"Roads": "2"}})", "row \"1\": \"Roads\" is not a number"},
      {R"({"3": {"J2": true}})", "row \"3\": \"J2\" is not a text"},
      {R"({"3": {"LevelName": null}})", "\"LevelName\""},
  };
  for (const auto& [text, fragment] : cases) {
    std::string problem;
    EXPECT_FALSE(GetJsonLevelArray(text, &problem)) << text;
    EXPECT_NE(problem.find(fragment), std::string::npos) << text << " gave: " << problem;
  }
}

// 2147483600 would fit an int, but floats of this size are 128 apart and it rounds up to
// 2147483648, one more than int holds; the limit is therefore the float below. 1e39 is beyond the
// largest float, about 3.4e38. The 100 brackets are refused for their depth during parsing, before
// the type of Roads is looked at.
TEST(LevelTable, RefusesNumbersTheLevelStartCannotConvert) {
  const std::pair<std::string, const char*> cases[] = {
      {R"({"1": {"Roads": 1e30}})", "row \"1\": \"Roads\" is not a number from -2147483520 to 2147483520"},
      {R"({"1": {"Crosswalks": -3e9}})", "\"Crosswalks\" is not a number from"},
      {R"({"2": {"SpawnerA_SpawnDistanceMin": 3e9}})", "row \"2\": \"SpawnerA_SpawnDistanceMin\" is not"},
      {R"({"2": {"SpawnerJ_SpawnDistanceMax": 2147483600}})", "\"SpawnerJ_SpawnDistanceMax\" is not"},
      {R"({"1": {"InitialTimeScale": 1e39}})", "\"InitialTimeScale\" is not a number within the float range"},
      {"{\"1\": {\"Roads\": " + std::string(100, '[') + std::string(100, ']') + "}}",
       "the level table nests deeper than 64 levels"},
  };
  for (const auto& [text, fragment] : cases) {
    std::string problem;
    EXPECT_FALSE(GetJsonLevelArray(text, &problem)) << text;
    EXPECT_NE(problem.find(fragment), std::string::npos) << text << " gave: " << problem;
  }
  const std::optional<LevelTable> edges = GetJsonLevelArray(
      R"({"1": {"Roads": -2147483520, "SpawnerA_SpawnDistanceMax": 2147483520, "Junction3Max": 3e38}})");
  ASSERT_TRUE(edges);
  EXPECT_EQ(edges->front().second.Roads, -2147483520.0f);
  EXPECT_EQ(edges->front().second.SpawnerA_SpawnDistanceMax, 2147483520.0f);
}

// Rows 0 and 1 both match "L3" once trimmed, and the later index wins. "L4" matches none and gives
// 0, the same as a match in row 0, so the index alone does not prove a match.
TEST(LevelTable, MatchesTemplateNamesAfterTrimmingAndPicksTheLastMatch) {
  std::vector<LevelInfo> rows(3);
  rows[0].LevelName = " L3 ";
  rows[1].LevelName = "L3";
  rows[2].LevelName = "l4";
  EXPECT_TRUE(HasLevelRow(rows, "L3"));
  EXPECT_EQ(LevelRowIndex(rows, "L3"), 1);
  EXPECT_EQ(LevelRowIndex(rows, "\tL3\n"), 1);
  EXPECT_FALSE(HasLevelRow(rows, "L4"));  // case matters
  EXPECT_EQ(LevelRowIndex(rows, "L4"), 0);
  EXPECT_FALSE(HasLevelRow({LevelInfo{}}, ""));  // a row without a name matches nothing
}

TEST(LevelTable, SplitsPatternsAtEverySlash) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"", {""}},
      {"0", {"0"}},
      {"1/3/3/1/2", {"1", "3", "3", "1", "2"}},
      {"B20//end/", {"B20", "", "end", ""}},
  };
  for (const auto& [pattern, pieces] : cases) EXPECT_EQ(SplitPattern(pattern), pieces) << pattern;
}

TEST(LevelTable, RowsWriteBackToTheSameRows) {
  // The row numbers become the JSON names again, and the comparison covers their order too. A
  // missing text is written as null, which the reader refuses, so the round trip also needs each
  // built-in row to have all its text members.
  const LevelTable table = parse(builtin::kLevelTable);
  nlohmann::ordered_json text = nlohmann::ordered_json::object();
  for (const auto& [number, row] : table) text[std::to_string(number)] = LevelInfoToJson(row);
  EXPECT_EQ(parse(text.dump()), table);
  EXPECT_EQ(LevelInfoToJson(table[0].second)["Junction3Max"].dump(), "1.15");
  EXPECT_TRUE(LevelInfoToJson(LevelInfo{})["J1"].is_null());
}

// --- The built-in table: the facts the level templates rely on. ---

constexpr std::string_view kSpawnerLetters = "ABCDFGHIJ";

// `letter` must be one that kSpawnerMembers lists; E has no entry, and the search would end past
// the array. The reference points into `row`, which has to outlive it.
const std::optional<std::string>& pattern(const LevelInfo& row, char letter) {
  return row.*(std::find_if(kSpawnerMembers.begin(), kSpawnerMembers.end(), [&](const SpawnerMembers& s) {
                 return s.letter == letter;
               })->Pattern);
}

// A missing text, "" and "0" all mean that the spawner has no pattern; the built-in table has the
// 0 for G in rows 1 and 2.
bool hasPattern(const std::optional<std::string>& text) { return text && !text->empty() && *text != "0"; }

// Each test gets a fresh copy. numbers[i] is the row number of rows[i], in the order of the text;
// a table that fails to parse leaves both empty.
class BuiltinTable : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto& [number, row] : parse(builtin::kLevelTable)) {
      numbers.push_back(number);
      rows.push_back(row);
    }
  }
  std::vector<int> numbers;
  std::vector<LevelInfo> rows;
};

// Rows 1, 5 and 46 keep the first timings; the others are tuned so that their levels jam when nobody plays.
bool KeepsTheFirstTimings(int rowNumber) { return rowNumber == 1 || rowNumber == 5 || rowNumber == 46; }

TEST_F(BuiltinTable, Has48RowsL1ToL48WithTheirTimings) {
  ASSERT_EQ(rows.size(), 48u);
  for (int i = 0; i < 48; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(numbers[i], i + 1);
    EXPECT_EQ(rows[i].LevelName, "L" + std::to_string(i + 1));
    if (KeepsTheFirstTimings(numbers[i])) {
      EXPECT_EQ(rows[i].InitialTimeScale, 1.0f);
      EXPECT_EQ(rows[i].Junction3Min, 1.0f);
      EXPECT_EQ(rows[i].Junction3Max, 1.15f);
      EXPECT_EQ(rows[i].Junction4Min, 1.0f);
      EXPECT_EQ(rows[i].Junction4Max, 1.3f);
    } else {
      // A warm-up behind the menu that a player who taps at once waits out in about a second and a half of play
      // (the rest runs eight times fast), and release times a player can still outpace with lights.
      EXPECT_GE(rows[i].InitialTimeScale, 1.0f);
      EXPECT_LE(rows[i].InitialTimeScale, 12.0f);
      EXPECT_GE(rows[i].Junction3Min, 1.0f);
      EXPECT_LE(rows[i].Junction3Min, rows[i].Junction3Max);
      EXPECT_LE(rows[i].Junction3Max, 20.0f);
      EXPECT_GE(rows[i].Junction4Min, 1.0f);
      EXPECT_LE(rows[i].Junction4Min, rows[i].Junction4Max);
      EXPECT_LE(rows[i].Junction4Max, 20.0f);
    }
  }
}

TEST_F(BuiltinTable, SpawnersAndJunctionsHavePatternsInTheirNumberOfRows) {
  const std::map<char, int> spawnerRows = {{'A', 48}, {'B', 48}, {'C', 48}, {'D', 31}, {'F', 12},
                                           {'G', 2},  {'H', 0},  {'I', 0},  {'J', 0}};
  for (const auto& [letter, expected] : spawnerRows) {
    EXPECT_EQ(
        std::count_if(rows.begin(), rows.end(), [&](const LevelInfo& r) { return hasPattern(pattern(r, letter)); }),
        expected)
        << letter;
  }
  const int junctionRows[] = {38, 17, 2, 0, 0, 0};
  // J1 is filled in 38 rows, J2 in 17 and J3 in 2. The members are dereferenced without a check,
  // so each row needs its six junction texts, empty or not.
  for (std::size_t j = 0; j < kJunctionMembers.size(); ++j) {
    const LevelText member = kJunctionMembers[j].second;
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [&](const LevelInfo& r) { return !(r.*member)->empty(); }),
              junctionRows[j])
        << kJunctionMembers[j].first;
  }
  // Rows 1 and 2 give spawner G the number 0 rather than a text.
  const auto raw = nlohmann::json::parse(builtin::kLevelTable);
  // Read from the plain JSON because GetJsonLevelArray turns the number 0 into the text "0", and
  // the difference would be lost.
  for (const auto& [number, row] : raw.items()) {
    EXPECT_EQ(row["SpawnerG_Pattern"].is_number(), number == "1" || number == "2") << number;
  }
  EXPECT_EQ(raw["1"]["SpawnerG_Pattern"], 0);
}

TEST_F(BuiltinTable, SpawnerTimingsAreSetExactlyWhereThereIsAPattern) {
  // Collects the letters of spawners that have a pattern but four zero timings. A multiset keeps
  // repeats, so a second such C or F would show in the final check.
  std::multiset<char> allZeroWithPattern;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const LevelInfo& row = rows[r];
    for (const SpawnerMembers& s : kSpawnerMembers) {
      // This array hides the fixture's `numbers`, which is why the row number below is reached
      // through `this`.
      const float numbers[] = {row.*s.LoopDelayMin, row.*s.LoopDelayMax, row.*s.SpawnDistanceMin,
                               row.*s.SpawnDistanceMax};
      const bool zero = std::all_of(std::begin(numbers), std::end(numbers), [](float n) { return n == 0; });
      // Without a pattern the four values must be zero. With one, and unless all four are zero,
      // rows 1, 5 and 46 need exactly 0, 1, 20, 50; the others keep the delays 0 and 1 and have
      // distances from 10 to 50, the smaller first.
      if (!hasPattern(row.*s.Pattern)) {
        EXPECT_TRUE(zero) << *row.LevelName << " " << s.letter;
      } else if (zero) {
        allZeroWithPattern.insert(s.letter);
      } else if (KeepsTheFirstTimings(this->numbers[r])) {
        EXPECT_EQ(std::vector<float>(std::begin(numbers), std::end(numbers)), (std::vector<float>{0, 1, 20, 50}))
            << *row.LevelName << " " << s.letter;
      } else {
        EXPECT_EQ(std::vector<float>(std::begin(numbers), std::begin(numbers) + 2), (std::vector<float>{0, 1}))
            << *row.LevelName << " " << s.letter;
        EXPECT_GE(numbers[2], 10) << *row.LevelName << " " << s.letter;
        EXPECT_LT(numbers[2], numbers[3]) << *row.LevelName << " " << s.letter;
        EXPECT_LE(numbers[3], 50) << *row.LevelName << " " << s.letter;
      }
    }
  }
  EXPECT_EQ(allZeroWithPattern, (std::multiset<char>{'C', 'F'}));
}

TEST_F(BuiltinTable, AllowancesAndSpawnerCountsSpanTheirRanges) {
  const std::pair<const char*, LevelNumber> members[] = {{"Roads", &LevelInfo::Roads},
                                                         {"Lights", &LevelInfo::Lights},
                                                         {"Crosswalks", &LevelInfo::Crosswalks},
                                                         {"SpawnerCounts", &LevelInfo::SpawnerCounts}};
  const std::pair<float, float> ranges[] = {{0, 5}, {0, 5}, {0, 5}, {3, 6}};
  for (std::size_t m = 0; m < std::size(members); ++m) {
    // Finds the rows with the smallest and the largest value. Testing for equality shows that both
    // ends of the range occur, not only that no row goes beyond: SpawnerCounts is 3 in some row
    // and 6 in another.
    const auto [low, high] = std::minmax_element(rows.begin(), rows.end(), [&](const LevelInfo& a, const LevelInfo& b) {
      return a.*members[m].second < b.*members[m].second;
    });
    EXPECT_EQ(std::make_pair((*low).*members[m].second, (*high).*members[m].second), ranges[m]) << members[m].first;
  }
}

TEST_F(BuiltinTable, PatternsAreWellFormed) {
  for (const LevelInfo& row : rows) {
    std::string letters = "E";  // the destination-only spawn point
    // The letters in use are gathered before any pattern is checked, because a pattern may name a
    // spawner later in the list. In L1 only A, B and C have patterns, so its letters are "EABC".
    for (char letter : kSpawnerLetters)
      if (hasPattern(pattern(row, letter))) letters += letter;
    for (char letter : kSpawnerLetters) {
      if (!hasPattern(pattern(row, letter))) continue;
      const std::vector<std::string> tokens = SplitPattern(*pattern(row, letter));
      SCOPED_TRACE(*row.LevelName + " " + letter + ": " + *pattern(row, letter));
      // Guards the reads of tokens[0] and tokens[1]. With "end" barred from the first two places
      // and the last, at least two entries come before it and one after it.
      ASSERT_GE(tokens.size(), 3u);
      EXPECT_NE(letters.find(tokens.front().front()), std::string::npos);
      EXPECT_NE(tokens[0], "end");
      EXPECT_NE(tokens[1], "end");
      EXPECT_NE(tokens.back(), "end");
      for (const std::string& token : tokens) {
        // A target is a letter in use followed by digits only, such as "B20". The size test keeps
        // a lone letter from passing as one.
        const bool target = token.size() > 1 && letters.find(token[0]) != std::string::npos &&
                            std::all_of(token.begin() + 1, token.end(), ::isdigit);
        const bool bareDistance = *row.LevelName == "L16" && token == "25";  // kept on purpose: row 16 has one
        EXPECT_TRUE(token == "end" || target || bareDistance) << token;
      }
    }
    for (const auto& [name, member] : kJunctionMembers) {
      if ((row.*member)->empty()) continue;
      for (const std::string& gate : SplitPattern(*(row.*member)))
        EXPECT_TRUE(gate.size() == 1 && gate[0] >= '1' && gate[0] <= '4') << *row.LevelName << " " << name;
    }
  }
}

// Builds an expected row from the values that differ; the rest are the timings that rows 1, 5 and
// 46 share. Letters not in `patterns` and junctions beyond the third get "" and not nullopt,
// because the comparison is made on the JSON text, where nullopt would be null.
LevelInfo tellingRow(std::string name, float roads, float lights, float crosswalks, float spawners,
                     std::array<const char*, 3> junctions, std::map<char, std::string> patterns) {
  LevelInfo row;
  row.LevelName = std::move(name);
  row.Roads = roads;
  row.Lights = lights;
  row.Crosswalks = crosswalks;
  row.SpawnerCounts = spawners;
  row.InitialTimeScale = row.Junction3Min = row.Junction4Min = 1;
  row.Junction3Max = 1.15f;
  row.Junction4Max = 1.3f;
  for (std::size_t j = 0; j < kJunctionMembers.size(); ++j)
    row.*kJunctionMembers[j].second = j < junctions.size() ? junctions[j] : "";
  for (const SpawnerMembers& s : kSpawnerMembers) {
    const auto given = patterns.find(s.letter);
    row.*s.Pattern = given == patterns.end() ? "" : given->second;
    // Leaves the timings at zero for a spawner without a pattern, "0" included. Otherwise
    // LoopDelayMin stays at its default 0, which completes 0, 1, 20, 50.
    if (given == patterns.end() || given->second == "0") continue;
    row.*s.LoopDelayMax = 1;
    row.*s.SpawnDistanceMin = 20;
    row.*s.SpawnDistanceMax = 50;
  }
  return row;
}

TEST_F(BuiltinTable, TellingRowsStandAsGiven) {
  const LevelInfo one = tellingRow("L1", 2, 0, 0, 3, {"1/3/3/1/2", "", ""},
                                   {{'A', "B20/B30/B15/end/C30/C25/C30/C40"},
                                    {'B', "C20/C15/C25/A20/C20/C20/end/A15/A25/A25/C20/A15/A20/A20/C40"},
                                    {'C', "A30/A25/A20/A30/end/B30/A40/B30/A30"},
                                    {'G', "0"}});
  const LevelInfo five = tellingRow("L5", 4, 0, 0, 4, {"1/1/4/4/2/3/3/1/3/4/2", "", ""},
                                    {{'A', "B25/C40/B30/D25/C40/end/D20/C30/D30/D20/B20"},
                                     {'B', "D20/D30/D15/end/A20/A25/C15/A20/A20/A15/A25/D15/A20"},
                                     {'C', "D15/A20/D20/D15/end/D30/B40/A35/B55"},
                                     {'D', "A18/C25/C30/B20/C18"}});
  const LevelInfo fortySix = tellingRow("L46", 4, 2, 2, 6, {"3/3/1/1/2", "1/1/1/2/4/4/3/4/2/3/3", "2/1/3/2/2/3/3"},
                                        {{'A', "E50/F45/F60/end/A35/A25/A30/E20"},
                                         {'B', "E20/D15/D20/end/A15/A20/D15/A30/A25"},
                                         {'C', "D15/D15/D15/E15/D15/E15/end/B15/E25/B20/B15/A20/B25"},
                                         {'D', "B20/B25/B20/B20/end/B25/C18/C25/A20/C30/C15/E30"},
                                         {'F', "B40/A20/D30/C40/D35/F60"},
                                         {'G', "D20/E30/E25/E40/E30/D15/C50"}});
  // Rows are taken by index, one less than their number. Comparing the JSON text makes a failure
  // print both rows in full.
  EXPECT_EQ(LevelInfoToJson(rows[0]).dump(), LevelInfoToJson(one).dump());
  EXPECT_EQ(LevelInfoToJson(rows[4]).dump(), LevelInfoToJson(five).dump());
  EXPECT_EQ(LevelInfoToJson(rows[45]).dump(), LevelInfoToJson(fortySix).dump());
  EXPECT_EQ(rows[15].SpawnerA_Pattern, "C15/B30/end/D15/25/C30");
  EXPECT_EQ(rows[1].SpawnerG_Pattern, "0");
}

TEST(BuiltinLevelOrder, Names38TemplatesOfTheTable) {
  // The order text has "/" between its names too, so the pattern splitter reads it. The names do
  // not simply count up: the last of the 38 is L18.
  const std::vector<std::string> order = SplitPattern(builtin::kLevelOrder);
  ASSERT_EQ(order.size(), 38u);
  EXPECT_EQ(order.front(), "L1");
  EXPECT_EQ(order.back(), "L18");
  std::vector<LevelInfo> rows;
  for (auto& [number, row] : parse(builtin::kLevelTable)) rows.push_back(row);
  // Each name needs a row, since LevelRowIndex would answer 0, the first row, for a name without
  // one.
  for (const std::string& name : order) EXPECT_TRUE(HasLevelRow(rows, name)) << name;
}

}  // namespace
}  // namespace jamless
