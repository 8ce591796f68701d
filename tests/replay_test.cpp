/*
 * Plays each recorded input file twice through the `play` command and compares the `stateHash` of
 * the two JSON summaries. Both runs share the process, so anything the first game leaves behind
 * that alters the second shows up as a different hash.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "hosts/cli/commands.h"

namespace jamless::cli {
namespace {

// A recorded game played again in the same process, with a second engine and game: the same state to the bit.
TEST(Replay, ARecordedGamePlayedTwiceInOneProcessEndsInTheSameState) {
  struct Case {
    const char* level;
    const char* input;
  };
  const Case cases[] = {{"1", "level1-road-tutorial.json"},
                        {"2", "level2-draws-taps-pinches-pans.json"},
                        {"4", "level4-draws-taps-pinches-pans.json"}};
  for (const Case& c : cases) {
    const std::vector<std::string> play = {"play",    "--level", c.level, "--seed", "0", "--seconds", "20", "--fps",
                                           "60",      "--input", std::string(JAMLESS_TEST_FIXTURES) + "/" + c.input,
                                           "--json"};
    std::string hashes[2];
    for (std::string& hash : hashes) {
      std::ostringstream out, err;
      ASSERT_EQ(runCommand(play, out, err), 0) << c.input << ": " << err.str();
      const nlohmann::json summary = nlohmann::json::parse(out.str());
      // A game in which the input did nothing could repeat itself just as well, so a road has to
      // exist for the equal hashes to say something about recorded draws.
      EXPECT_FALSE(summary["playerRoads"].empty()) << c.input << ": the recorded draw builds a road";
      EXPECT_TRUE(summary["faults"].empty()) << c.input << ": " << summary["faults"];
      hash = summary["stateHash"];
    }
    EXPECT_EQ(hashes[0], hashes[1]) << c.input;
  }
}

}  // namespace
}  // namespace jamless::cli
