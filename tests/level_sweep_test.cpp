#include <gtest/gtest.h>

#include <cctype>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game/config/builtin_data.h"
#include "game/config/level_table.h"
#include "hosts/cli/commands.h"

namespace jamless::cli {
namespace {

// Each level of the built-in order, played for five minutes without the player touching it.
class LevelSweep : public testing::TestWithParam<std::string> {};

TEST_P(LevelSweep, EverySpawnerGetsCarsToEachTargetOfItsPatternAndNothingImpossibleShows) {
  const std::vector<std::string> play = {"play", "--template", GetParam(), "--seconds", "300", "--json"};
  std::ostringstream out, err;
  ASSERT_EQ(runCommand(play, out, err), 0) << err.str();
  const auto summary = nlohmann::json::parse(out.str());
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

INSTANTIATE_TEST_SUITE_P(BuiltinOrder, LevelSweep, testing::ValuesIn(SplitPattern(builtin::kLevelOrder)),
                         [](const testing::TestParamInfo<std::string>& level) { return level.param; });

}  // namespace
}  // namespace jamless::cli
