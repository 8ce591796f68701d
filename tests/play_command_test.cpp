/*
 * Runs the `play` command inside the test process through runCommand and checks its exit status,
 * its printed or JSON output and what it leaves on disk. The play helper puts the command's name
 * before the flags and hands back status and both streams as an Outcome, which the tests search or
 * parse. Tests that need a data folder use PlayFolder and read the stored level back through the
 * `progress` command.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "hosts/cli/commands.h"

namespace jamless::cli {
namespace {

// In these tests 0 is a run played to its end, 2 refused flags with the usage in `err`, and 1
// flags that were accepted but a level that could not be played.
struct Outcome {
  int status;
  std::string out, err;
};

Outcome play(std::vector<std::string> flags) {
  // `flags` is a copy, so a caller can pass the same vector again for a second run.
  flags.insert(flags.begin(), "play");
  std::ostringstream out, err;
  const int status = runCommand(flags, out, err);
  return {status, out.str(), err.str()};
}

TEST(PlayCommand, TheSameArgumentsGiveTheSameOutput) {
  const std::vector<std::string> flags = {"--template", "L1", "--seconds", "12", "--seed", "3", "--json"};
  const Outcome first = play(flags);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(play(flags).out, first.out);
  const auto summary = nlohmann::json::parse(first.out);
  EXPECT_EQ(summary["template"], "L1");
  EXPECT_EQ(summary["seed"], 3);
  EXPECT_GT(summary["spawned"].get<int>(), 0);
  EXPECT_EQ(summary["stateHash"].get<std::string>().size(), 64u);
  // The last publisher call is the level's start; the main menu's tap sounds after it.
  const nlohmann::json& events = summary["events"];
  // Searching from the back skips the trailing sounds; rend() would mean that every event was a
  // sound, so it is ruled out before the dereference.
  const auto lastCall =
      std::find_if(events.rbegin(), events.rend(), [](const nlohmann::json& e) { return e["kind"] != "sound"; });
  ASSERT_NE(lastCall, events.rend());
  EXPECT_EQ((*lastCall)["name"], "level-start-1");
}

TEST(PlayCommand, TheLevelsTakeTurnsInTheThemesThatLightThem) {
  // Three themes for four levels: the fourth is back at "day", which shows that the turn wraps
  // round.
  const std::pair<const char*, const char*> cases[] = {{"1", "day"}, {"2", "dusk"}, {"3", "overcast"}, {"4", "day"}};
  for (const auto& [level, theme] : cases) {
    const Outcome result = play({"--level", level, "--seconds", "1", "--json"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(nlohmann::json::parse(result.out)["theme"], theme) << "level " << level;
  }
}

TEST(PlayCommand, PrintsALineEveryTenSecondsAndASummary) {
  const Outcome result = play({"--level", "2", "--seconds", "20", "--fps", "30"});
  ASSERT_EQ(result.status, 0) << result.err;
  std::istringstream lines(result.out);
  std::vector<std::string> text;
  for (std::string line; std::getline(lines, line);) text.push_back(line);
  ASSERT_GE(text.size(), 4u);
  EXPECT_EQ(text[0].rfind("level 2 (L2)", 0), 0u) << text[0];
  EXPECT_NE(text[1].find("10 s"), std::string::npos) << text[1];
  EXPECT_NE(text[2].find("20 s"), std::string::npos) << text[2];
  EXPECT_EQ(text[3].rfind("summary:", 0), 0u) << text[3];
}

TEST(PlayCommand, RefusesBadFlagsWithItsUsage) {
  // "nan" has a row of its own because it parses as a floating-point number and a check like
  // `seconds < 0` is false for it.
  const std::vector<std::vector<std::string>> cases = {
      {"--level", "0"},       {"--level", "x"}, {"--seconds", "-1"}, {"--seconds", "nan"},
      {"--fps", "0"},         {"--seed", "-2"}, {"--template"},      {"--level", "2", "--template", "L1"},
      {"--template", "L999"}, {"--unknown"},
  };
  for (const auto& flags : cases) {
    const Outcome result = play(flags);
    EXPECT_EQ(result.status, 2) << flags[0];
    EXPECT_NE(result.err.find("usage: jamless play"), std::string::npos) << result.err;
  }
}

// A fresh folder per test, removed afterwards.
class PlayFolder : public ::testing::Test {
 protected:
  // The folder is removed but not created: a test that puts a file in it before playing has to
  // create it first.
  PlayFolder() : dir(std::filesystem::temp_directory_path() / ("jamless-play-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir);
  }
  ~PlayFolder() override { std::filesystem::remove_all(dir); }
  std::string storedLevel(const std::string& folder) {
    std::ostringstream out, err;
    runCommand(std::vector<std::string>{"progress", "--data-dir", folder}, out, err);
    return out.str();
  }
  std::filesystem::path dir;
};

TEST_F(PlayFolder, PlayingALevelWithoutWinningItStoresNoOtherLevel) {
  const Outcome result = play({"--data-dir", dir.string(), "--level", "5", "--seconds", "1"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(storedLevel(dir.string()), "1\n");
}

TEST_F(PlayFolder, WithoutADataFolderTheRunStartsFromThePlayersProgressAndWritesNothing) {
  // With XDG_DATA_HOME set to `dir`, play looks for the player's progress in its "jamless"
  // subfolder.
  const std::filesystem::path player = dir / "jamless";
  std::ostringstream out, err;
  runCommand(std::vector<std::string>{"progress", "--data-dir", player.string(), "--set-level", "3"}, out, err);
  const auto before = std::filesystem::last_write_time(player / "SaveData.json");
  const char* previous = std::getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate the text getenv points to; later the pointer only tells a
  // set variable from an unset one.
  const std::string kept = previous ? previous : "";
  ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
  const Outcome result = play({"--seconds", "1", "--json"});
  // Restored before the first ASSERT, which would return from the test and leave the changed
  // variable to later ones.
  previous ? ::setenv("XDG_DATA_HOME", kept.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(nlohmann::json::parse(result.out)["level"], 3);
  // The level alone would not reveal a rewrite with equal contents; the file's time does.
  EXPECT_EQ(std::filesystem::last_write_time(player / "SaveData.json"), before);
  EXPECT_EQ(storedLevel(player.string()), "3\n");
}

TEST_F(PlayFolder, AGameAfterAnotherInTheSameProcessPlaysAsInAProcessOfItsOwn) {
  const std::vector<std::string> flags = {"--template", "L2", "--seconds", "20", "--seed", "2", "--json"};
  const Outcome alone = play(flags);
  ASSERT_EQ(alone.status, 0) << alone.err;
  // A game before it with remote settings of its own, a level won and published events.
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "remote-config.json") << R"({"LevelOrderV114": "L3", "RemoteStopMaxTime": 0.5})";
  const Outcome before = play({"--data-dir", dir.string(), "--seconds", "20", "--json"});
  ASSERT_EQ(before.status, 0) << before.err;
  // Proves that the remote settings took hold; without that, the comparison below would show
  // nothing about their leaking.
  EXPECT_EQ(nlohmann::json::parse(before.out)["template"], "L3");
  const Outcome after = play(flags);
  EXPECT_EQ(after.out, alone.out);
  EXPECT_EQ(nlohmann::json::parse(after.out)["events"].front()["name"], "analytics.initialize");
}

TEST_F(PlayFolder, AWarmUpLongerThanPlayWaitsForIsNamedAsSuch) {
  std::filesystem::create_directories(dir);
  // The setting's value is itself JSON text, hence the inner dump(). The scale of 100 gives the
  // 100 s warm-up, past the 60 s limit.
  const nlohmann::json table = {{"1", {{"LevelName", "L1"}, {"InitialTimeScale", 100}}}};
  std::ofstream(dir / "remote-config.json") << nlohmann::json{{"LevelRemoteSettings", table.dump()}}.dump();
  const Outcome result = play({"--data-dir", dir.string(), "--level", "1", "--fps", "1", "--seconds", "1"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("the level's warm-up lasts 100 s, longer than the 60 s play waits for it"),
            std::string::npos)
      << result.err;
}

}  // namespace
}  // namespace jamless::cli
