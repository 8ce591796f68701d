#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "hosts/cli/commands.h"

namespace jamless::cli {
namespace {

using Json = nlohmann::json;

// Remote settings whose first threshold set moves the bar at `rate` whatever the traffic, from the start of play.
Json FirstSetAt(int rate) {
  Json settings = {{"StartHappinessDelayTime", 0}};
  for (int row = 1; row <= 5; ++row) settings["HappinessDelta" + std::to_string(row) + "_Set1"] = rate;
  return settings;
}

// Levels played to their end in a scratch data folder.
class LevelEnd : public ::testing::Test {
 protected:
  LevelEnd() : dir(std::filesystem::temp_directory_path() / ("jamless-level-end-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~LevelEnd() override { std::filesystem::remove_all(dir); }
  std::string write(const std::string& name, const Json& json) {
    std::ofstream(dir / name) << json.dump();
    return (dir / name).string();
  }
  int run(std::vector<std::string> arguments, std::string& out, std::string& err) {
    std::ostringstream outText, errText;
    const int status = runCommand(arguments, outText, errText);
    out = outText.str();
    err = errText.str();
    return status;
  }
  Json play(std::vector<std::string> flags) {
    flags.insert(flags.begin(), {"play", "--json", "--seconds", "120"});
    std::string out, err;
    EXPECT_EQ(run(flags, out, err), 0) << err;
    return Json::parse(out);
  }
  std::string storedLevel() {
    std::string out, err;
    run({"progress", "--data-dir", dir.string()}, out, err);
    return out;
  }
  static int count(const Json& summary, const std::string& event) {
    int n = 0;
    for (const Json& e : summary["events"]) n += e["name"] == event;
    return n;
  }
  std::filesystem::path dir;
};

TEST_F(LevelEnd, AFullBarWinsAndStoresTheNextLevelAnEmptyOneLosesAndStoresNothing) {
  struct Case {
    int rate;
    const char* outcome;
    const char* playerState;
    const char* event;
    const char* stored;
  };
  for (const Case& c :
       {Case{100, "won", "complete", "level-complete-7", "8\n"}, Case{-100, "lost", "fail", "level-fail-7", "7\n"}}) {
    SCOPED_TRACE(c.outcome);
    std::string out, err;
    ASSERT_EQ(run({"progress", "--data-dir", dir.string(), "--set-level", "7"}, out, err), 0) << err;
    write("remote-config.json", FirstSetAt(c.rate));
    const Json summary = play({"--data-dir", dir.string(), "--level", "7"});
    EXPECT_EQ(summary["outcome"], c.outcome);
    EXPECT_EQ(summary["playerState"], c.playerState);
    // 50 points at 0.1 x 100 a second, sampled each second until the end.
    EXPECT_NEAR(summary["endedAt"].get<double>(), 5, 0.05);
    ASSERT_EQ(summary["happiness"].size(), 5u);
    for (int second = 1; second <= 5; ++second)
      EXPECT_NEAR(summary["happiness"][second - 1].get<double>(), 50 + c.rate * 0.1 * second, 0.3) << second;
    EXPECT_EQ(count(summary, c.event), 1);
    EXPECT_EQ(summary["money"], 0);
    EXPECT_EQ(storedLevel(), c.stored);
  }
}

TEST_F(LevelEnd, WithoutAnEndPlayRunsItsTimeAndSaysNone) {
  const Json summary = play({"--level", "3", "--seconds", "20", "--remote-config", write("still.json", FirstSetAt(0))});
  EXPECT_EQ(summary["outcome"], "none");
  EXPECT_EQ(summary["endedAt"], nullptr);
  EXPECT_EQ(summary["happiness"].size(), 20u);
  EXPECT_EQ(summary["playerState"], "play");
}

// Level 1 where only the second threshold set moves the bar: it fills only after the recorded drag builds a road.
TEST_F(LevelEnd, TheSecondThresholdSetTakesOverOnlyAfterTheFirstEdit) {
  Json settings = {{"StartHappinessDelayTime", 0}, {"SwitchHappinessDelayTime", 5}};
  for (int row = 1; row <= 5; ++row) {
    settings["HappinessDelta" + std::to_string(row) + "_Set1"] = 0;
    settings["HappinessDelta" + std::to_string(row) + "_Set2"] = 100;
  }
  const std::string remote = write("second-set.json", settings);
  const Json idle = play({"--level", "1", "--seconds", "30", "--remote-config", remote});
  EXPECT_EQ(idle["outcome"], "none");
  const Json edited = play({"--level", "1", "--seconds", "30", "--remote-config", remote, "--input",
                            JAMLESS_TEST_FIXTURES "/level1-road-tutorial.json"});
  EXPECT_EQ(edited["outcome"], "won");
  // The switch delay has run during the warm-up already, so the bar fills in 5 s from the drag's end at 4 s.
  EXPECT_GT(edited["endedAt"].get<double>(), 5);
  EXPECT_LT(edited["endedAt"].get<double>(), 9.5);
}

// Level 7 with the bar falling a point a second from 50: at 30 s the offer shows the rewarded ad (no money), and
// the input file taps it at 31 s.
TEST_F(LevelEnd, TheRewardedExtraTimeIsGrantedOnlyWhenTheAdCompletes) {
  const std::string remote = write("falling.json", FirstSetAt(-10));
  const std::string tap = write("tap.json", {{"events", {{{"t", 31}, {"type", "tap"}, {"button", "ExtraTimeWatch"}}}}});
  struct Case {
    const char* ads;
    int granted;
    double endedAt;  // the ad holds the game 2 s, extra time 15 s more
  };
  for (const Case& c : {Case{"complete", 1, 67}, Case{"skip", 0, 52}, Case{"fail", 0, 52}}) {
    SCOPED_TRACE(c.ads);
    const Json summary = play({"--level", "7", "--remote-config", remote, "--input", tap, "--ads", c.ads});
    EXPECT_EQ(summary["outcome"], "lost");
    EXPECT_EQ(count(summary, "Reward_ExtraTime"), c.granted);
    EXPECT_NEAR(summary["endedAt"].get<double>(), c.endedAt, 0.2);
    EXPECT_EQ(summary["money"], 0);
  }
  std::string out, err;
  EXPECT_EQ(run({"play", "--level", "7", "--remote-config", remote, "--input", tap, "--ads", "none"}, out, err), 1);
  EXPECT_NE(err.find("event 0: no active, interactable, uncovered button is named \"ExtraTimeWatch\" at 31 s"),
            std::string::npos)
      << err;
  EXPECT_EQ(run({"play", "--ads", "sometimes"}, out, err), 2);
  EXPECT_NE(err.find("--ads must be complete, skip, fail or none"), std::string::npos) << err;
  const std::string missing = (dir / "missing.json").string();
  EXPECT_EQ(run({"play", "--remote-config", missing}, out, err), 2);
  EXPECT_NE(err.find("--remote-config " + missing + " cannot be read"), std::string::npos) << err;
}

}  // namespace
}  // namespace jamless::cli
