#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "hosts/cli/commands.h"

namespace jamless::cli {
namespace {

// Level `level` played for 30 s by a player who has done the tutorials of levels 1 to 3.
nlohmann::json played(int level, const char* input = nullptr, const char* ads = nullptr) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("jamless-build-menu-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  std::ofstream(data / "preferences.json") << R"({"Path": 1, "Light": 1, "CrossWalk": 1})";
  std::vector<std::string> flags = {"play",   "--level", std::to_string(level), "--seconds", "30", "--json",
                                    "--data-dir", data.string()};
  if (input) flags.insert(flags.end(), {"--input", std::string(JAMLESS_TEST_FIXTURES "/") + input});
  if (ads) flags.insert(flags.end(), {"--ads", ads});
  std::ostringstream out, err;
  EXPECT_EQ(runCommand(flags, out, err), 0) << err.str();
  std::filesystem::remove_all(data);
  return nlohmann::json::parse(out.str());
}

nlohmann::json sitesOf(const nlohmann::json& summary, const char* kind) {
  nlohmann::json found = nlohmann::json::array();
  for (const auto& site : summary["sites"])
    if (site["kind"] == kind) found.push_back(site);
  return found;
}

// Level 2 has three light sites at J1 and two lights to place; level 3 one crosswalk site on road A.
TEST(PlayBuildMenu, TheSummaryListsEverySiteAndWhatIsLeftOfEachKind) {
  const nlohmann::json idle = played(2);
  const nlohmann::json lights = sitesOf(idle, "light");
  ASSERT_EQ(lights.size(), 3u) << idle["sites"];
  EXPECT_EQ(lights[0]["junction"], "J1");
  EXPECT_EQ(lights[0]["world"], nlohmann::json({-5.2, 12.0}));
  EXPECT_EQ(lights[0]["on"], false);
  EXPECT_EQ(lights[0]["greenSeconds"], 5);
  EXPECT_EQ(idle["allowances"], nlohmann::json({{"road", 1}, {"light", 2}, {"crosswalk", 0}}));
  EXPECT_EQ(idle["speedUp"], nlohmann::json({{"bought", false}}));

  const nlohmann::json crosswalks = sitesOf(played(3), "crosswalk");
  ASSERT_EQ(crosswalks.size(), 1u);
  EXPECT_EQ(crosswalks[0]["road"], "A");
  EXPECT_FALSE(crosswalks[0].contains("greenSeconds"));
}

TEST(PlayBuildMenu, RecordedTapsOnTheBarAndOnASiteSwitchALightOnAndBridgeACrosswalk) {
  const nlohmann::json light = played(2, "level2-light-at-j1.json");
  const nlohmann::json lights = sitesOf(light, "light");
  EXPECT_EQ(lights[0]["on"], true);
  EXPECT_EQ(lights[0]["greenSeconds"], 10);
  EXPECT_EQ(lights[1]["on"], false);
  EXPECT_EQ(light["allowances"]["light"], 1);

  const nlohmann::json bridge = played(3, "level3-crosswalk-on-a.json");
  EXPECT_EQ(sitesOf(bridge, "crosswalk")[0]["on"], true);
  EXPECT_EQ(bridge["allowances"]["crosswalk"], 0);
}

// Both lights of level 2 placed, a press on the light button offers an ad for a third (no money to buy one): only
// an ad watched to the end grants it.
TEST(PlayBuildMenu, AThirdLightForAnAdComesOnlyWithAnAdWatchedToTheEnd) {
  struct Case {
    const char* ads;
    int lightsLeft;
  };
  for (const Case& c : {Case{"complete", 1}, Case{"skip", 0}, Case{"fail", 0}}) {
    const nlohmann::json summary = played(2, "level2-watch-for-a-third-light.json", c.ads);
    EXPECT_EQ(summary["allowances"]["light"], c.lightsLeft) << c.ads;
    int rewards = 0;
    for (const auto& event : summary["events"]) rewards += event["name"] == "Reward_Light";
    EXPECT_EQ(rewards, c.lightsLeft) << c.ads;
  }
}

}  // namespace
}  // namespace jamless::cli
