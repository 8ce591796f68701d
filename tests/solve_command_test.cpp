/*
 * Has the bot play levels through the solve and balance commands, and tests the level survey and
 * the turning of edits into touches directly. The SolvedLevel suite solves once and keeps the
 * report and the input file; its tests then replay that file with play or draw it with render, and
 * compare the results with the report. The replay has to repeat the level, seed and remote
 * configuration of the solve, or the same touches would meet a different game. Files go to scratch
 * folders that are removed at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "cli_run.h"
#include "hosts/cli/level_survey.h"
#include "hosts/cli/player_edit.h"

namespace jamless::cli {
namespace {

using Json = nlohmann::json;

// Every bar but a calm one after an edit falls fast: level 1 is lost idle within a minute, and only a player who
// changes the network can win it.
const std::string kStrictMeter = JAMLESS_TEST_FIXTURES "/remote-config-strict-meter.json";

// One of this process's own: ctest runs the tests of a suite in processes side by side.
std::filesystem::path scratchFolder(const std::string& name) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("jamless-test-" + name + "-" + std::to_string(::getpid()));
  // A folder left by an earlier process with the same number would bring its files along, so it is
  // cleared first. The caller gets an empty folder and has to remove it.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// A bad status is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
// value, and parsing goes on. The false turns off exceptions: text that is not JSON gives a
// discarded value, which the is_object and is_array checks of the tests then catch.
Json parsed(const CliOutcome& outcome) {
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  return Json::parse(outcome.out, nullptr, false);
}

// The bot solves level 1 once under the strict meter; the tests look at its game from the outside.
class SolvedLevel : public ::testing::Test {
 protected:
  // gtest runs this once, before the first test of the suite in the process. The order matters:
  // the input path is built from the folder, and solve writes its file to that path while the
  // report is made.
  static void SetUpTestSuite() {
    folder_ = new std::filesystem::path(scratchFolder("solve"));
    input_ = new std::string((*folder_ / "level-1.json").string());
    report_ = new Json(parsed(
        RunCli({"solve", "--level", "1", "--seed", "3", "--remote-config", kStrictMeter, "--out", *input_, "--json"})));
  }
  static void TearDownTestSuite() {
    std::filesystem::remove_all(*folder_);
    delete report_;
    delete input_;
    delete folder_;
  }
  static Json replayed() {
    return parsed(RunCli({"play", "--level", "1", "--seed", "3", "--seconds", "300", "--remote-config", kStrictMeter,
                          "--input", *input_, "--json"}));
  }

  // Static, because gtest makes a new fixture object for each test while the solved game is shared
  // by them all. Being pointers, they stay null until SetUpTestSuite fills them.
  static std::filesystem::path* folder_;
  static std::string* input_;
  static Json* report_;
};

std::filesystem::path* SolvedLevel::folder_ = nullptr;
std::string* SolvedLevel::input_ = nullptr;
Json* SolvedLevel::report_ = nullptr;

TEST_F(SolvedLevel, WinsWhatIdlePlayLosesAndItsInputFileReplaysToTheSameEnd) {
  const Json& report = *report_;
  ASSERT_TRUE(report.is_object());
  EXPECT_EQ(report["idle"]["outcome"], "lost");
  EXPECT_EQ(report["outcome"], "won");
  EXPECT_EQ(report["input"], *input_);
  EXPECT_GE(report["lowestHappiness"].get<double>(), 0);
  ASSERT_TRUE(std::filesystem::exists(*input_));

  const Json play = replayed();
  EXPECT_EQ(play["outcome"], report["outcome"]);
  EXPECT_EQ(play["endedAt"], report["endedAt"]);
  // The hash asks for more than the two lines above: two games may be won at the same moment and
  // still differ in their state.
  EXPECT_EQ(play["stateHash"], report["stateHash"]);
  // Level 1 teaches drawing: the bot follows its tutorial first, as a player must to reach the build bar.
  EXPECT_EQ(report["moves"][0], "tutorial TutorialRoad");
  EXPECT_EQ(play["tutorial"]["completed"], true);
}

TEST_F(SolvedLevel, StaysWithinTheLevelsAllowancesAndBuysNothing) {
  const Json& report = *report_;
  const Json play = replayed();
  for (const char* kind : {"road", "light", "crosswalk"}) {
    EXPECT_LE(report["edits"][kind].get<int>(), report["allowances"][kind].get<int>()) << kind;
    // The report gives what the level grants, while play gives what is left at the end. With 3
    // roads granted and 2 drawn, for example, play has to show 1; a bought extra would upset the
    // sum.
    EXPECT_EQ(play["allowances"][kind].get<int>(),
              report["allowances"][kind].get<int>() - report["edits"][kind].get<int>())
        << kind;
  }
  EXPECT_EQ(play["playerRoads"].size(), report["edits"]["road"].get<std::size_t>());
  EXPECT_EQ(play["speedUp"]["bought"], false);
  for (const Json& event : play["events"]) {
    // The whole event is searched as text, so the prefix is found wherever it stands, in a key or
    // in a value.
    const std::string text = event.dump();
    EXPECT_EQ(text.find("Spend_"), std::string::npos) << text;
    EXPECT_EQ(text.find("Reward_"), std::string::npos) << text;
  }
}

TEST_F(SolvedLevel, RenderDrawsTheRoadsOfItsInputFile) {
  // If the bot had drawn no road, the search for the colour below would fail for a reason that has
  // nothing to do with render.
  ASSERT_GT(report_->at("edits")["road"].get<int>(), 0) << "level 1 has only roads to build";
  const std::string svg = (*folder_ / "level-1.svg").string();
  ASSERT_EQ(RunCli({"render", "--template", "L1", "--seed", "3", "--input", *input_, "--out", svg}).status, 0);
  std::ifstream file(svg);
  const std::string drawn((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(drawn.find("#2f7bff"), std::string::npos) << "no player road drawn";
}

// The bot tries first the roads near the queues it saw, so it must watch the traffic of the configuration it plays.
TEST(LevelSurvey, WatchesTheTrafficOfTheRemoteConfiguration) {
  const std::filesystem::path folder = scratchFolder("survey");
  const std::string noCars = (folder / "no-cars.json").string();
  // Patterns that name no road end: no spawner sends a car.
  const Json table = {
      {"1",
       {{"LevelName", "L1"}, {"SpawnerA_Pattern", "X30"}, {"SpawnerB_Pattern", "X30"}, {"SpawnerC_Pattern", "X30"}}}};
  // The settings table is a string inside the outer object, hence the two dumps. The stream is a
  // temporary that closes at the end of this statement, so the file is complete before the survey
  // opens it.
  std::ofstream(noCars) << Json{{"LevelRemoteSettings", table.dump()}}.dump();
  const auto queued = [](const LevelSurvey& survey) {
    float carSeconds = 0;
    for (const RoadDrag& road : survey.roads) carSeconds += road.queueNearStart;
    return carSeconds;
  };
  const LevelSurvey builtIn = SurveyLevel("L1", 0, std::nullopt);
  const LevelSurvey quiet = SurveyLevel("L1", 0, noCars);
  // Removed ahead of the ASSERT, which would leave the folder behind if it ended the test.
  std::filesystem::remove_all(folder);
  // An empty list would also add up to zero and let the last check pass without any road surveyed.
  ASSERT_FALSE(quiet.roads.empty());
  EXPECT_GT(queued(builtIn), 0);
  EXPECT_EQ(queued(quiet), 0);
}

TEST(PlayerEdit, AnEditsInputFileReadsBackToTheSameTouchesAndButtons) {
  // The light starts and ends at one point, and its 10.0f comes back below as the button green-10.
  // The road has no such value, so two edits make three button presses.
  const std::vector<PlayerEdit> edits = {{BuildKind::road, {-39.5f, 2.2f}, {-2.2f, -26.3f}, std::nullopt},
                                         {BuildKind::light, {-5.2f, 12}, {-5.2f, 12}, 10.0f}};
  const replay::InputScript script = EditsScript({}, edits, 1);
  std::string problem;
  const std::optional<replay::InputScript> read =
      replay::ParseInputScript(replay::InputScriptText(script), {1080, 1920}, problem);
  ASSERT_TRUE(read) << problem;
  ASSERT_EQ(read->touches.size(), script.touches.size());
  std::vector<std::string> buttons;
  for (std::size_t i = 0; i < script.touches.size(); ++i) {
    // Times and points are compared exactly, so EditsScript has to place its touches on values
    // that the text form keeps.
    EXPECT_EQ(read->touches[i].time, script.touches[i].time);
    EXPECT_EQ(read->touches[i].point, script.touches[i].point);
    EXPECT_EQ(read->touches[i].widget, script.touches[i].widget);
    if (!script.touches[i].widget.empty()) buttons.push_back(script.touches[i].widget);
  }
  EXPECT_EQ(buttons, (std::vector<std::string>{"road", "light", "green-10"}));
  // The drag starts and ends where it was asked to, to the 1/64 m of the file.
  EXPECT_EQ(script.touches[1].type, replay::ScriptedTouch::Type::Down);
  // Touch 0 presses the road button, so the drag begins at touch 1.
  EXPECT_NEAR(script.touches[1].point.x, -39.5f, 1.0f / 64);
}

TEST(BalanceCommand, ReportsIdleAndBotGamesOfEachLevelAndSeed) {
  const std::filesystem::path folder = scratchFolder("balance");
  const Json report =
      parsed(RunCli({"balance", "--levels", "2", "--seeds", "1", "--jobs", "1", "--out", folder.string(), "--json"}));
  ASSERT_TRUE(report.is_array());
  // One level under one seed makes one entry, which holds both the idle game and the bot's.
  ASSERT_EQ(report.size(), 1u);
  const Json& entry = report[0];
  EXPECT_EQ(entry["level"], 2);
  EXPECT_EQ(entry["template"], "L2");
  EXPECT_EQ(entry["seed"], 1);
  EXPECT_TRUE(entry["idle"]["outcome"].is_string());
  EXPECT_TRUE(entry["idle"].contains("endedAt"));
  const Json& bot = entry["bot"];
  EXPECT_EQ(bot["outcome"], "won");
  EXPECT_TRUE(bot["endedAt"].is_number());
  EXPECT_TRUE(bot["lowestHappiness"].is_number());
  EXPECT_EQ(bot["edits"].size(), 3u);
  // The bot's input file lies in the scratch folder, so this check has to come before the folder
  // is removed.
  EXPECT_TRUE(std::filesystem::exists(bot["input"].get<std::string>()));
  std::filesystem::remove_all(folder);
}

TEST(BotCommands, RefuseBadFlagsWithAClearMessage) {
  // Status 2 answers bad flags, an unreadable input file among them; status 1 answers a
  // well-formed request for a template that does not exist. Messages are matched in part, so the
  // upper limit after "from 1 to" may change with the number of levels, as long as 99 stays beyond
  // it.
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"solve"}, 2, "give --level N or --template LNAME"},
      {{"solve", "--level", "1", "--template", "L1"}, 2, "exclude each other"},
      {{"solve", "--level", "0"}, 2, "--level must be a whole number from 1"},
      {{"solve", "--level", "1", "--seed", "-1"}, 2, "--seed must be a whole number of at least 0"},
      {{"solve", "--template", "L0"}, 1, "no level template is named \"L0\""},
      {{"solve", "--level", "1", "--bogus"}, 2, "unknown flag --bogus"},
      {{"balance", "--jobs", "0"}, 2, "--jobs must be a whole number from 1"},
      {{"balance", "--seeds", "2-1"}, 2, "--seeds must list seeds"},
      {{"balance", "--levels", "99"}, 2, "--levels must list level numbers from 1 to"},
      {{"render", "--template", "L1", "--out", "x.svg", "--input", "/no/such/file"}, 2, "cannot be read"},
  };
  for (const auto& c : cases) {
    const CliOutcome outcome = RunCli(c.args);
    EXPECT_EQ(outcome.status, c.status) << c.args[0] << ' ' << outcome.err;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
  }
}

}  // namespace
}  // namespace jamless::cli
