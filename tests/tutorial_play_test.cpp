/*
 * Plays the first levels through the play command and reads the tutorial's state from the JSON
 * summary. Runs are linked only by what they leave in the data folder, so their order is the test:
 * an idle run sets the baseline, a second follows the tutorial, and a third finds it completed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "hosts/cli/commands.h"

namespace jamless::cli {
namespace {

// Levels 1 to 3 played on a data folder of their own, first following their tutorial, then again.
class TutorialPlay : public ::testing::Test {
 protected:
  // The process number keeps tests running side by side apart. The folder is only cleared, not
  // created, so the first run is handed a path that does not exist yet.
  TutorialPlay() : dir(std::filesystem::temp_directory_path() / ("jamless-tutorial-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir);
  }
  ~TutorialPlay() override { std::filesystem::remove_all(dir); }
  // A null input plays idle; otherwise it names a file among the fixtures. The summary is filled
  // only on status 0 and keeps its old value after a failure, when err tells the reason.
  int play(int level, const char* input, nlohmann::json& summary, std::string& err) {
    std::vector<std::string> flags = {"play",       "--level", std::to_string(level), "--seconds", "10",
                                      "--data-dir", dir.string(), "--json"};
    if (input) flags.insert(flags.end(), {"--input", std::string(JAMLESS_TEST_FIXTURES "/") + input});
    std::ostringstream out, errText;
    const int status = runCommand(flags, out, errText);
    err = errText.str();
    if (status == 0) summary = nlohmann::json::parse(out.str());
    return status;
  }
  std::filesystem::path dir;
};

TEST_F(TutorialPlay, AFollowedTutorialIsRecordedSpendsNothingAndIsSkippedTheNextTime) {
  struct Case {
    int level;
    const char* input;
    const char* name;
  };
  for (const Case& c : {Case{1, "level1-road-tutorial.json", "Path"}, Case{2, "level2-light-tutorial.json", "Light"},
                        Case{3, "level3-crosswalk-tutorial.json", "CrossWalk"}}) {
    SCOPED_TRACE(c.input);
    // Each level starts without the record of the one before.
    std::filesystem::remove_all(dir);
    nlohmann::json idle, followed, again;
    std::string err;
    ASSERT_EQ(play(c.level, nullptr, idle, err), 0) << err;
    // The idle run must not count as completing the tutorial, or the next one would skip it.
    EXPECT_EQ(idle["tutorial"], nlohmann::json({{"name", c.name}, {"completed", false}, {"skipped", false}}));

    ASSERT_EQ(play(c.level, c.input, followed, err), 0) << err;
    EXPECT_EQ(followed["tutorial"], nlohmann::json({{"name", c.name}, {"completed", true}, {"skipped", false}}));
    // Lights and crosswalks the tutorial switches on are free; the road the player draws costs its draw.
    EXPECT_EQ(followed["allowances"]["light"], idle["allowances"]["light"]);
    EXPECT_EQ(followed["allowances"]["crosswalk"], idle["allowances"]["crosswalk"]);
    EXPECT_EQ(followed["playerRoads"].size(), c.level == 1 ? 1u : 0u);

    ASSERT_EQ(play(c.level, nullptr, again, err), 0) << err;
    EXPECT_EQ(again["tutorial"], nlohmann::json({{"name", c.name}, {"completed", true}, {"skipped", true}}));
    // Its buttons are gone with it.
    EXPECT_NE(play(c.level, c.input, again, err), 0);
    // The text stops inside the button's name, so it fits whichever tutorial button the script
    // misses first.
    EXPECT_NE(err.find("no active, interactable, uncovered button is named \"Tutorial"), std::string::npos) << err;
  }
  nlohmann::json later;
  std::string err;
  // A level without a tutorial reports null, not an object with both flags false.
  ASSERT_EQ(play(4, nullptr, later, err), 0) << err;
  EXPECT_TRUE(later["tutorial"].is_null());
}

}  // namespace
}  // namespace jamless::cli
