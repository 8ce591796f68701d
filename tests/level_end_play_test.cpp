/*
 * Plays level 7 through the play command with the happiness bar forced up or down, then checks the
 * summary, the stored level and the money. The fixture writes two settings files and a data folder
 * once per test; each case then picks a settings file, an ad result and a list of taps. The level
 * to play comes from the stored progress, so every case has to set it to 7 again before playing.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/cli/commands.h"

namespace jamless::cli {
namespace {

// Level 7 played headless on a data folder until it ends within seconds, then the level-end panel's buttons tapped
// by name as an input file says.
class LevelEndOnTheTerminal : public ::testing::Test {
 protected:
  // The folder's name depends on the process id alone, so tests of this fixture within one process
  // reuse the path in turn, and the destructor clears it between them.
  LevelEndOnTheTerminal()
      : dir(std::filesystem::temp_directory_path() / ("jamless-level-end-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir / "data");
    for (const auto& [name, delta] : {std::pair{"rising.json", 1000}, std::pair{"falling.json", -1000}}) {
      nlohmann::json settings = {{"StartHappinessDelayTime", 0}};
      // Both sets get the same rate in all five rows, so the bar moves one way whatever the
      // traffic does. At 0.1 x 1000 = 100 points a second, the 50 points to either end take 0.5 s.
      for (int row = 1; row <= 5; ++row)
        for (const char* set : {"_Set1", "_Set2"}) settings["HappinessDelta" + std::to_string(row) + set] = delta;
      std::ofstream(dir / name) << settings.dump();
    }
    run({"progress", "--data-dir", data(), "--set-level", "7"});
  }
  ~LevelEndOnTheTerminal() override { std::filesystem::remove_all(dir); }

  std::string data() const { return (dir / "data").string(); }
  // Expects success and returns only the standard output; the error text appears just in the
  // failure message.
  std::string run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    EXPECT_EQ(runCommand(args, out, err), 0) << err.str();
    return out.str();
  }
  // The taps are spliced into a JSON array as they stand, so several need commas between them and
  // an empty string gives an empty list. No level is passed, which makes the stored one count.
  nlohmann::json play(const char* meter, const char* ads, const std::string& taps) {
    std::ofstream(dir / "taps.json") << R"({"events": [)" << taps << "]}";
    return nlohmann::json::parse(run({"play", "--data-dir", data(), "--remote-config", (dir / meter).string(), "--ads",
                                      ads, "--input", (dir / "taps.json").string(), "--seconds", "60", "--json"}));
  }
  // The conversion stops at the newline after the number, so "8\n" gives 8; empty output would
  // throw.
  int storedLevel() { return std::stoi(run({"progress", "--data-dir", data()})); }

  std::filesystem::path dir;
};

bool Sent(const nlohmann::json& summary, const std::string& name) {
  for (const nlohmann::json& event : summary["events"])
    if (event["name"] == name) return true;
  return false;
}

// The level ends about 0.5 s into play, its panel shows 1.5 s later and the next button 2 s after that.
TEST_F(LevelEndOnTheTerminal, TheStoredLevelAndMoneyFollowThePanelsButtons) {
  struct Case {
    const char* meter;
    const char* ads;
    const char* taps;
    const char* outcome;
    int money;
    int level;
    const char* sent;
  };
  // The panel shows at about 0.5 + 1.5 = 2 s and the next button at 4 s, so taps at 2.5 s and 4.5
  // s land just after their buttons appear. A win stores level 8 even with no tap, but money comes
  // only from a button: Next pays 250 once, however often it is tapped, and a completed ad adds 3
  // x 250 = 750, making 1000. After a loss, Skip stores level 8 only if the ad completes.
  const Case cases[] = {
      {"rising.json", "complete", "", "won", 0, 8, "level-complete-7"},
      {"rising.json", "complete", R"({"t": 4.5, "type": "tap", "button": "Next"})", "won", 250, 8,
       "level_completed_earned_250"},
      {"rising.json", "complete",
       R"({"t": 4.5, "type": "tap", "button": "Next"}, {"t": 5, "type": "tap", "button": "Next"})", "won", 250, 8,
       "level_completed_earned_250"},
      // The marker stands on the x3 field at 4.5 s; the next button pays on top.
      {"rising.json", "complete",
       R"({"t": 4.5, "type": "tap", "button": "Claim"}, {"t": 7.5, "type": "tap", "button": "Next"})", "won", 1000, 8,
       "rw_level_completed_earned_750"},
      {"rising.json", "skip",
       R"({"t": 4.5, "type": "tap", "button": "Claim"}, {"t": 7.5, "type": "tap", "button": "Next"})", "won", 250, 8,
       "rw_extramove_clicked"},
      {"falling.json", "complete", R"({"t": 2.5, "type": "tap", "button": "Replay"})", "lost", 0, 7, "Restart"},
      {"falling.json", "complete", R"({"t": 2.5, "type": "tap", "button": "Skip"})", "lost", 0, 8, "level-skip-7"},
      {"falling.json", "fail", R"({"t": 2.5, "type": "tap", "button": "Skip"})", "lost", 0, 7, "level-fail-7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.meter) + " --ads " + c.ads + ": " + c.taps);
    // The cases share one data folder. Without this, the level 8 stored by a win would be what the
    // next case plays, and preferences kept from that case would carry over too.
    run({"progress", "--data-dir", data(), "--set-level", "7"});
    std::filesystem::remove(dir / "data" / "preferences.json");
    const nlohmann::json summary = play(c.meter, c.ads, c.taps);
    EXPECT_EQ(summary["outcome"], c.outcome);
    EXPECT_EQ(summary["money"], c.money);
    EXPECT_EQ(storedLevel(), c.level);
    EXPECT_TRUE(Sent(summary, c.sent));
  }
}

// The level end's sound and vibration, as the summary's events list them in order; muted vibration buzzes not.
TEST_F(LevelEndOnTheTerminal, TheLevelEndSoundsAndVibratesUnlessVibrationIsMuted) {
  struct Case {
    const char* meter;
    bool vibrationMuted;
    std::vector<nlohmann::json> expected;
  };
  const nlohmann::json won = {{"kind", "sound"}, {"name", "level_won"}};
  const nlohmann::json lost = {{"kind", "sound"}, {"name", "level_lost"}};
  const nlohmann::json success = {{"kind", "vibration"}, {"name", "success"}};
  const nlohmann::json failure = {{"kind", "vibration"}, {"name", "failure"}};
  // The lists are compared in order and in full, so the sound must come before the vibration and
  // an extra event fails the case.
  const Case cases[] = {
      {"rising.json", false, {won, success}},
      {"falling.json", false, {lost, failure}},
      {"rising.json", true, {won}},
      {"falling.json", true, {lost}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.meter) + (c.vibrationMuted ? ", vibration muted" : ""));
    run({"progress", "--data-dir", data(), "--set-level", "7"});
    // Replaces the whole preferences file, so nothing from the previous case remains; the setting
    // is stored as 1 or 0, not as a boolean.
    std::ofstream(dir / "data" / "preferences.json") << nlohmann::json{{"mute_vibration", c.vibrationMuted ? 1 : 0}};
    const nlohmann::json summary = play(c.meter, "complete", "");
    std::vector<nlohmann::json> felt;
    // Past the music and the tap on the main menu.
    for (const nlohmann::json& event : summary["events"])
      if ((event["kind"] == "sound" && event["name"] != "music" && event["name"] != "tap") ||
          event["kind"] == "vibration")
        felt.push_back(event);
    EXPECT_EQ(felt, c.expected);
  }
}

}  // namespace
}  // namespace jamless::cli
