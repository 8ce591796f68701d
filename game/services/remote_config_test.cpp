/*
 * Exercises RemoteConfig through texts and an in-memory data folder, checking both the answers and
 * the exact log lines. Most tests pair a refused value or source with a default that shows the
 * fallback was taken. The log is declared before the service that keeps a pointer to it.
 */
#include "game/services/remote_config.h"

#include <gtest/gtest.h>

#include "engine/services/data_folder.h"
#include "engine/services/json_input.h"
#include "engine/services/log.h"

namespace jamless {
namespace {

TEST(RemoteConfigService, AnswersOverridesOfTheRightTypeAndDefaultsOtherwise) {
  engine::Log log;
  RemoteConfig service;
  service.Load(R"({"Order": "L2/L1", "Count": 3, "Big": 3000000000, "Half": 2.5, "Whole": 4.0, "Flag": true})",
               "overrides.json", log);
  EXPECT_EQ(service.Get("Order", "L1"), "L2/L1");
  EXPECT_EQ(service.GetInt("Count", 0), 3);
  EXPECT_EQ(service.GetFloat("Count", 0), 3.0f);  // a whole number is a number too
  EXPECT_EQ(service.GetFloat("Half", 0), 2.5f);
  // An absent key is not a type mismatch, so the log is still empty after this read.
  EXPECT_EQ(service.Get("Absent", "fallback"), "fallback");
  EXPECT_TRUE(log.lines().empty());

  // Big is beyond the range of int, Half and Whole are stored as floating point, Order is a text
  // and Flag a boolean.
  const std::pair<const char*, int> wrongInts[] = {{"Big", 7}, {"Half", 7}, {"Whole", 7}, {"Order", 7}, {"Flag", 7}};
  for (const auto& [key, fallback] : wrongInts) EXPECT_EQ(service.GetInt(key, fallback), fallback) << key;
  EXPECT_EQ(service.Get("Count", "text"), "text");
  EXPECT_EQ(service.GetFloat("Order", 1.5f), 1.5f);
  // One line per key, however often it is read.
  EXPECT_EQ(service.GetInt("Half", 7), 7);
  // Five lines come from the loop and one from reading Count as a text. The later reads of Order
  // and Half add none, because those keys were already reported.
  ASSERT_EQ(log.lines().size(), 6u);
  // Index 1 is Half, the second key the loop reads.
  EXPECT_EQ(log.lines()[1],
            "Remote config overrides.json: \"Half\" should be a whole number but is 2.5; keeping the default.");
}

TEST(RemoteConfigService, ASourceThatIsNotAJsonObjectGivesEveryDefault) {
  // The last two are valid JSON, an array and a string, but get the same message as the texts that
  // do not parse.
  for (const char* text : {"", "not json", "[1, 2]", "\"BannerActive\""}) {
    engine::Log log;
    RemoteConfig service;
    service.Load(text, "broken.json", log);
    EXPECT_EQ(service.GetInt("BannerActive", 0), 0) << text;
    ASSERT_EQ(log.lines().size(), 1u) << text;
    EXPECT_EQ(log.lines()[0], "Remote config broken.json is not a JSON object; using the built-in defaults.");
  }
  engine::Log log;
  RemoteConfig service;
  // No text at all has a message of its own, unlike the empty text above.
  service.Load(std::nullopt, "missing.json", log);
  EXPECT_TRUE(log.contains("missing.json could not be read"));
}

TEST(RemoteConfigService, ReadsItsFileFromTheDataFolder) {
  engine::Log log;
  engine::DataFolder folder = engine::DataFolder::inMemory();
  RemoteConfig service;
  service.Load(folder, log);
  EXPECT_EQ(service.GetInt("BannerActive", 0), 0);
  // With no file the load only clears, so no source is named and nothing is logged.
  EXPECT_TRUE(service.source().empty());

  folder.write(RemoteConfig::kFileName, R"({"BannerActive": 1})");
  service.Load(folder, log);
  EXPECT_EQ(service.GetInt("BannerActive", 0), 1);
  EXPECT_EQ(service.source(), "remote-config.json");

  folder.remove(RemoteConfig::kFileName);
  service.Load(folder, log);  // the earlier overrides go with their file
  EXPECT_EQ(service.GetInt("BannerActive", 0), 0);
  EXPECT_TRUE(log.lines().empty());
}

TEST(RemoteConfigService, AnOverlargeOrDeeplyNestedSourceIsRefusedWithItsReason) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // The object around it adds one level to these 63, which lands exactly on the limit of 64.
  const std::string nested63 = std::string(63, '[') + std::string(63, ']');  // with the object: 64 levels
  // The padding alone is as long as the limit, so the JSON around it takes the text over.
  const std::string large(engine::kMaxJsonInputBytes, ' ');
  const std::pair<std::string, const char*> cases[] = {
      {R"({"BannerActive": )" + deep + "}", "nests deeper than 64 levels"},
      {R"({"BannerActive": 1, "x": ")" + large + "\"}", "is larger than 1 MiB"},
  };
  for (const auto& [text, reason] : cases) {
    engine::Log log;
    RemoteConfig service;
    service.Load(text, "hostile.json", log);
    EXPECT_EQ(service.GetInt("BannerActive", 0), 0) << reason;
    // Comparing the whole list also shows that the read above logged nothing, as a refused source
    // leaves no key to mismatch.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Remote config hostile.json " + std::string(reason) +
                                                    "; using the built-in defaults."});
  }
  engine::Log log;
  RemoteConfig service;
  service.Load(R"({"BannerActive": )" + nested63 + "}", "deep.json", log);
  EXPECT_EQ(service.GetInt("BannerActive", 0), 0);  // read, and reported as of the wrong type
  EXPECT_TRUE(log.contains("\"BannerActive\" should be a whole number"));
}

TEST(RemoteConfigService, ANumberTooLargeForADoubleCostsOnlyItsOwnKey) {
  engine::Log log;
  RemoteConfig service;
  service.Load(R"({"RemoteStopMaxTime": 1e400, "BannerActive": 1})", "huge.json", log);
  EXPECT_EQ(service.GetInt("BannerActive", 0), 1);
  // 1e400 is above the largest double, about 1.8e308. The value is held as a text, as the quotes
  // in the log line show, so the number test fails and the default 3 is returned.
  EXPECT_EQ(service.GetFloat("RemoteStopMaxTime", 3), 3);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"Remote config huge.json: \"RemoteStopMaxTime\" should be a number "
                                                  "but is \"1e400\"; keeping the default."});
}

}  // namespace
}  // namespace jamless
