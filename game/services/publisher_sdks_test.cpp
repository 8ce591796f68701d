/*
 * Checks the publisher calls against the record they leave in an engine, then the JSON lines
 * written for such events. The fixture gives each test a new engine, so every record starts empty
 * and can be compared as a whole.
 */
#include "game/services/publisher_sdks.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/services/data_folder.h"

namespace jamless {
namespace {

using Events = std::vector<PublisherEvent>;

class PublisherSdks : public ::testing::Test {
 protected:
  const Events& Recorded() { return PublisherEvents::Of(game).events(); }
  engine::Engine game;
};

TEST_F(PublisherSdks, RecordEveryCallInOrder) {
  Events handed;
  // The sink gets its own copy of each event, so delivery and the stored record are checked
  // separately.
  PublisherEvents::Of(game).setSink([&](const PublisherEvent& e) { handed.push_back(e); });
  AnalyticsService::LevelStarted(game, 3);
  AnalyticsService::LevelCompleted(game, 3, {{"k", "v"}});
  AnalyticsService::LevelFailed(game, 4);
  AnalyticsService::Event(game, "interstitialShow", 2);
  AnalyticsSdk::NewProgressionEvent(game, ProgressionStatus::Undefined, "level-skip-4");
  AttributionSdk::TrackEvent(game, "h2ga9e");
  const Events expected{{"orvelant", "LevelStarted", 3, {}},
                        {"orvelant", "LevelCompleted", 3, {{"k", "v"}}},
                        {"orvelant", "LevelFailed", 4, {}},
                        {"orvelant", "interstitialShow", 2, {}},
                        {"progression", "level-skip-4", {}, {{"status", "Undefined"}}},
                        {"attribution", "h2ga9e", {}, {}}};
  EXPECT_EQ(Recorded(), expected);
  EXPECT_EQ(handed, expected);
}

TEST_F(PublisherSdks, SdkManagerStartsAnalyticsThenSocial) {
  game.createObject("sdk").addComponent<SdkStarter>();
  EXPECT_EQ(Recorded(), (Events{{"sdk", "analytics.initialize", {}, {}}, {"sdk", "social.initialize", {}, {}}}));
  // SdkStarter passes a callback that does nothing, so only a direct call can show that it has run
  // by the time Init returns.
  bool completed = false;
  SocialSdk::Init(
      game, [&] { completed = true; }, [](bool) {});
  EXPECT_TRUE(completed);
}

TEST_F(PublisherSdks, EventsAppendToTheEventFileAsJsonLines) {
  engine::DataFolder folder = engine::DataFolder::inMemory();
  ASSERT_TRUE(AppendToEventFile(folder, {"orvelant", "Restart", 5, {}}));
  // The byte 0xff never occurs in valid UTF-8, and the expected line has U+FFFD (ef bf bd) in its
  // place. The unset level is written as null.
  ASSERT_TRUE(AppendToEventFile(folder, {"attribution", "bad \xff token", {}, {{"a", "1"}}}));
  EXPECT_EQ(
      folder.read(kEventFileName),
      "{\"kind\":\"orvelant\",\"level\":5,\"name\":\"Restart\",\"parameters\":{}}\n"
      "{\"kind\":\"attribution\",\"level\":null,\"name\":\"bad \xef\xbf\xbd token\",\"parameters\":{\"a\":\"1\"}}\n");
}

}  // namespace
}  // namespace jamless
