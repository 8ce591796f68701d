/*
 * Covers random play from two sides: the generator called directly, and the whole soak command run
 * in-process with its output caught in string streams. The generator needs no level, only road
 * points, a screen size, a length and a seed; its script goes out as text and through the parser,
 * and both copies are compared touch by touch. The command tests judge by the exit status, the
 * JSON on out, and the progress lines or refusals on err.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "hosts/cli/commands.h"
#include "hosts/cli/random_input.h"

namespace jamless::cli {
namespace {

constexpr glm::vec2 kScreen{1080, 1920};

struct Outcome {
  int status;
  std::string out, err;
};

Outcome soak(std::vector<std::string> flags) {
  // The vector is taken by value, so this insert leaves the caller's copy alone: the refusal test
  // still finds the flag's name in flags[0] afterwards.
  flags.insert(flags.begin(), "soak");
  std::ostringstream out, err;
  const int status = runCommand(flags, out, err);
  return {status, out.str(), err.str()};
}

TEST(RandomInput, MakesDrawsTapsPinchesAndPansThatThePlayCommandReadsBack) {
  const std::vector<glm::vec2> roads = {{-39.5f, 0}, {0, -40.5f}, {20, 10}};
  // Half an hour of it, the longest a soak plays a level, fits in an input file.
  const replay::InputScript input = RandomInput(roads, kScreen, 1800, 7);
  std::string problem;
  const std::optional<replay::InputScript> read =
      replay::ParseInputScript(replay::InputScriptText(input), kScreen, problem);
  ASSERT_TRUE(read) << problem;
  // The loop indexes both scripts with one counter, so a difference in length has to stop the test
  // here.
  ASSERT_EQ(read->touches.size(), input.touches.size());
  std::set<std::pair<float, float>> groundPoints;
  bool tapped = false, secondFinger = false, onScreen = false;
  for (std::size_t i = 0; i < input.touches.size(); ++i) {
    const replay::ScriptedTouch& touch = input.touches[i];
    EXPECT_EQ(read->touches[i].time, touch.time);
    EXPECT_EQ(read->touches[i].point, touch.point);
    EXPECT_LE(touch.time, 1800 + 5);  // a gesture begun before the end may finish after it
    tapped = tapped || touch.type == replay::ScriptedTouch::Type::Tap;
    secondFinger = secondFinger || touch.finger == 1;
    onScreen = onScreen || !touch.onGround;
    // A drag passes through points between its ends, so moves are left out. The set drops repeats,
    // which boils half an hour of gestures down to the three road points.
    if (touch.onGround && touch.type != replay::ScriptedTouch::Type::Move)
      groundPoints.insert({touch.point.x, touch.point.y});
  }
  EXPECT_TRUE(tapped && secondFinger && onScreen);
  // Draws and taps on the ground start and end at road points, and reach every one of them.
  EXPECT_EQ(groundPoints, (std::set<std::pair<float, float>>{{-39.5f, 0}, {0, -40.5f}, {20, 10}}));

  EXPECT_EQ(replay::InputScriptText(RandomInput(roads, kScreen, 1800, 7)), replay::InputScriptText(input));
  EXPECT_NE(replay::InputScriptText(RandomInput(roads, kScreen, 1800, 8)), replay::InputScriptText(input));
}

TEST(SoakCommand, PlaysEachLevelAskedForAndReportsItsOutcomeAndNoFinding) {
  const Outcome outcome = soak({"--levels", "1,3", "--seconds-per-level", "4", "--seed", "5", "--json"});
  ASSERT_EQ(outcome.status, 0) << outcome.out << outcome.err;
  const nlohmann::json report = nlohmann::json::parse(outcome.out);
  EXPECT_EQ(report["levelsWithFindings"], 0);
  ASSERT_EQ(report["levels"].size(), 2u);
  for (const auto& [index, level] : {std::pair{0, 1}, std::pair{1, 3}}) {
    const nlohmann::json& played = report["levels"][index];
    EXPECT_EQ(played["level"], level);
    EXPECT_EQ(played["seconds"], 4);
    EXPECT_EQ(played["playerState"], "play");
    // A level where nothing spawned could hardly produce a finding, so the empty list below means
    // something only with this count above zero.
    EXPECT_GT(played["spawned"].get<int>(), 0);
    EXPECT_TRUE(played["findings"].empty()) << played["findings"];
  }
  // A line per level as it is played, so a long soak shows how far it has got.
  EXPECT_NE(outcome.err.find("level 1 (1/2) L1: 4 s"), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find("level 3 (2/2) L3: 4 s"), std::string::npos) << outcome.err;
}

TEST(SoakCommand, RefusesBadFlagsBeforePlaying) {
  // One flag with one bad value per case: zero, a backward range, a trailing comma, an empty list,
  // a number that is none. 1801 is one second past the longest play.
  const std::vector<std::string> cases[] = {
      {"--levels", "0"},   {"--levels", "1-99999"},  {"--levels", "3-2"},       {"--levels", "1,"},
      {"--levels", "a"},   {"--levels", ""},         {"--seconds-per-level", "0"}, {"--seconds-per-level", "nan"},
      {"--seed", "-1"},    {"--seconds-per-level", "1801"},
  };
  for (const std::vector<std::string>& flags : cases) {
    const Outcome outcome = soak(flags);
    EXPECT_EQ(outcome.status, 2) << flags[0] << ' ' << flags[1];
    EXPECT_NE(outcome.err.find("jamless soak: " + flags[0] + " must"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "");
  }
}

}  // namespace
}  // namespace jamless::cli
