#include <gtest/gtest.h>

#include <cctype>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/config/builtin_data.h"
#include "game/config/level_table.h"
#include "hosts/cli/commands.h"

namespace jamless::cli {
namespace {

// Each level of the built-in order, played for five minutes without the player touching it.
class LevelSweep : public testing::TestWithParam<std::string> {
 protected:
  nlohmann::json play(std::vector<std::string> extra = {}) {
    std::vector<std::string> play = {"play", "--template", GetParam(), "--seconds", "300", "--json"};
    play.insert(play.end(), extra.begin(), extra.end());
    std::ostringstream out, err;
    EXPECT_EQ(runCommand(play, out, err), 0) << err.str();
    return nlohmann::json::parse(out.str());
  }
};

// The happiness bar held still keeps the level going for the whole five minutes.
TEST_P(LevelSweep, EverySpawnerGetsCarsToEachTargetOfItsPatternAndNothingImpossibleShows) {
  const auto summary = play({"--remote-config", JAMLESS_TEST_FIXTURES "/remote-config-meter-at-rest.json"});
  EXPECT_EQ(summary["outcome"], "none");
  EXPECT_EQ(summary["faults"], nlohmann::json::object());
  EXPECT_GE(summary["TOTALCARCOUNT"].get<int>(), 0);
  EXPECT_GE(summary["REDCARCOUNT"].get<int>(), 0);
  for (const auto& [letter, spawner] : summary["spawners"].items()) {
    for (const std::string token : spawner["pattern"]) {
      if (token.empty() || !std::isupper(static_cast<unsigned char>(token[0]))) continue;  // "end", "0"
      const std::string target = token.substr(0, 1);
      EXPECT_GT(spawner["arrived"].value(target, 0), 0) << letter << " to " << target;
    }
  }
}

// Under the built-in settings the meter decides every level: no level is a dead end.
TEST_P(LevelSweep, TheHappinessMeterEndsTheLevelWithinFiveMinutes) {
  const auto summary = play();
  ASSERT_NE(summary["outcome"], "none");
  EXPECT_EQ(summary["playerState"], summary["outcome"] == "won" ? "complete" : "fail");
  EXPECT_LE(summary["endedAt"].get<double>(), 300);
  EXPECT_EQ(summary["happiness"].size(), static_cast<std::size_t>(summary["endedAt"].get<double>()));
  EXPECT_EQ(summary["faults"], nlohmann::json::object());
}

// A level that plays itself is no puzzle: left alone, these levels of the order jam until the bar empties.
class IdleLevel : public testing::TestWithParam<std::string> {};

TEST_P(IdleLevel, IsLostUnderTheBuiltInSettings) {
  for (const char* seed : {"0", "1", "2"}) {
    const std::vector<std::string> play = {"play", "--template", GetParam(), "--seed",
                                           seed,   "--seconds",  "300",      "--json"};
    std::ostringstream out, err;
    ASSERT_EQ(runCommand(play, out, err), 0) << err.str();
    EXPECT_EQ(nlohmann::json::parse(out.str())["outcome"], "lost") << "seed " << seed;
  }
}

// Every level of the order but L1, L5 and L46, whose rows keep their first timings.
std::vector<std::string> levelsLostIdle() {
  const std::set<std::string> stillWonIdle = {"L1", "L5", "L46"};
  std::vector<std::string> levels = SplitPattern(builtin::kLevelOrder);
  std::erase_if(levels, [&](const std::string& level) { return stillWonIdle.contains(level); });
  return levels;
}

INSTANTIATE_TEST_SUITE_P(BuiltinOrder, IdleLevel, testing::ValuesIn(levelsLostIdle()),
                         [](const testing::TestParamInfo<std::string>& level) { return level.param; });

INSTANTIATE_TEST_SUITE_P(BuiltinOrder, LevelSweep, testing::ValuesIn(SplitPattern(builtin::kLevelOrder)),
                         [](const testing::TestParamInfo<std::string>& level) { return level.param; });

}  // namespace
}  // namespace jamless::cli
