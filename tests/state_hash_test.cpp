#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/cli/commands.h"

namespace jamless::cli {
namespace {

// Every level of the order under seeds 0-2, recorded before a change that must keep the simulation as it was. The
// happiness bar is held still, so each level plays all five minutes.
struct Recorded {
  int level;
  int seed;
  std::string stateHash;
};

void PrintTo(const Recorded& recorded, std::ostream* out) {
  *out << "level " << recorded.level << " seed " << recorded.seed;
}

std::vector<Recorded> recordedHashes() {
  std::ifstream file(JAMLESS_TEST_FIXTURES "/state-hashes.json");
  const auto fixture = nlohmann::json::parse(file);
  std::vector<Recorded> recorded;
  for (const auto& level : fixture["levels"])
    for (int seed = 0; seed < static_cast<int>(level["stateHashes"].size()); ++seed)
      recorded.push_back({level["level"].get<int>(), seed, level["stateHashes"][seed].get<std::string>()});
  return recorded;
}

class StateHash : public testing::TestWithParam<Recorded> {};

TEST_P(StateHash, FiveMinutesOfPlayEndInTheRecordedState) {
  const Recorded& recorded = GetParam();
  const std::vector<std::string> play = {"play", "--level", std::to_string(recorded.level), "--seed",
                                         std::to_string(recorded.seed), "--seconds", "300", "--json",
                                         // the bar held still, so that no level ends early
                                         "--remote-config", JAMLESS_TEST_FIXTURES "/remote-config-meter-at-rest.json"};
  std::ostringstream out, err;
  ASSERT_EQ(runCommand(play, out, err), 0) << err.str();
  EXPECT_EQ(nlohmann::json::parse(out.str())["stateHash"], recorded.stateHash);
}

INSTANTIATE_TEST_SUITE_P(LevelOrder, StateHash, testing::ValuesIn(recordedHashes()),
                         [](const testing::TestParamInfo<Recorded>& info) {
                           return "Level" + std::to_string(info.param.level) + "Seed" + std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace jamless::cli
