/*
 * Drives the policy together with the simulated ad service in a real engine, stepping frames of
 * 0.1 s. Start creates both, collects the rewarded notifications by name and runs until the
 * service is up, so every test begins with 0.6 s already on the countdown. The tests then check
 * the notifications heard, the recorded publisher events and what the policy allows.
 */
#include "game/services/ad_policy.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/services/log.h"
#include "game/session/game_session.h"

namespace jamless {
namespace {

constexpr float kFrame = 0.1f;

// The ad service and the policy as the game starts them, on settings of the test's choosing.
class AdPolicyTest : public ::testing::Test {
 protected:
  // The service is created first because the policy looks it up on the game session in its first
  // frame; the settings too must be set by then.
  void Start(const AdSettings& settings = {}) {
    ads = &engine.createObject("AdService").addComponent<AdService>();
    ads->simulation.initializationSeconds = 0.5f;
    ads->simulation.rewardedSeconds = 1;
    policy = &engine.createObject("AdPolicy").addComponent<AdPolicy>();
    policy->settings = settings;
    for (auto [list, name] : {std::pair{&policy->onRewardedCompleted, "completed"},
                              {&policy->onRewardedSkipped, "skipped"},
                              {&policy->onRewardedFailed, "failed"},
                              {&policy->onRewardedNotAvailable, "not available"}})
      list->Add(*policy, [this, name] { heard.push_back(name); });
    Run(0.6f);  // its first frame starts the service, which is up 0.5 s later
  }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest whole frame, so that a quotient just under 6 still gives 6
    // frames.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.advance(kFrame);
  }
  int Calls(const std::string& name) {
    int n = 0;
    // Each comparison adds 0 or 1. The kind is compared too, since analytics events share the same
    // list.
    for (const PublisherEvent& e : PublisherEvents::Of(engine).events()) n += e.kind == "ads" && e.name == name;
    return n;
  }

  engine::Engine engine;
  AdService* ads = nullptr;
  AdPolicy* policy = nullptr;
  std::vector<std::string> heard;
};

TEST_F(AdPolicyTest, InterstitialsStartAtTheStartIndexOnceTheCountdownHasRunInGameTime) {
  Start();
  ASSERT_TRUE(policy->initialized());
  EXPECT_EQ(Calls("loadInterstitial"), 1);
  EXPECT_EQ(Calls("loadBanner"), 0);  // BannerActive is 0 by default
  // With the 0.6 s from Start this makes 29.9 s, one frame short of the default countdown of 30 s.
  Run(29.3f);
  EXPECT_FALSE(policy->isInterstitialReady(2));
  Run(0.1f);
  EXPECT_FALSE(policy->isInterstitialReady(1));  // level 2 never gets one
  EXPECT_FALSE(policy->showInterstitial(1));
  EXPECT_TRUE(policy->isInterstitialReady(2));
  EXPECT_TRUE(policy->showInterstitial(2));
  EXPECT_EQ(Calls("showInterstitial"), 1);
  // The last event is the service's own showInterstitial; the analytics event was recorded just
  // before it, hence the second from the end.
  const PublisherEvent& analytics =
      PublisherEvents::Of(engine).events().at(PublisherEvents::Of(engine).events().size() - 2);
  EXPECT_EQ(analytics, (PublisherEvent{"orvelant", "interstitialShow", 2, {}}));

  // The interstitial's window restarts the countdown, which crawls while the game is paused.
  EXPECT_FALSE(policy->isInterstitialReady(5));
  engine.time().setTimeScale(0.001f);
  // At this time scale 40 real seconds add only 0.04 s of game time. The window still closes
  // meanwhile, as its delay is in real time, so the 30 s that follow are enough.
  Run(40);
  EXPECT_FALSE(policy->isInterstitialReady(5));
  engine.time().setTimeScale(1);
  Run(30);
  EXPECT_TRUE(policy->isInterstitialReady(5));
}

TEST_F(AdPolicyTest, SettingsSwitchFormatsAndTheStartIndex) {
  Start({.interstitialStartLevel = 0, .interstitialCountDown = 5, .bannerActive = 1, .appKey = ""});
  EXPECT_EQ(Calls("loadInterstitial"), 0);
  EXPECT_EQ(Calls("loadBanner"), 1);
  // 5.6 s have now passed against a countdown of 5 s, so the timing rule is met and only the
  // missing load holds the interstitial back.
  Run(5);
  EXPECT_TRUE(policy->canShowAds(0));
  EXPECT_FALSE(policy->isInterstitialReady(0));  // nothing was loaded
  EXPECT_FALSE(policy->showInterstitial(0));
  EXPECT_TRUE(engine.log().contains("Interstitial Not Ready"));
}

TEST_F(AdPolicyTest, EachRewardedResultRaisesOnlyItsOwnNotification) {
  Start();
  Run(30);
  struct Case {
    RewardedAdResult outcome;
    const char* heard;
    bool countdownRestarts;
  };
  // The order matters: skipped and failed must leave the finished countdown untouched, which can
  // only be seen before the completed ad restarts it.
  for (const Case& c :
       {Case{RewardedAdResult::Skipped, "skipped", false}, Case{RewardedAdResult::Failed, "failed", false},
        Case{RewardedAdResult::Finished, "completed", true}}) {
    SCOPED_TRACE(c.heard);
    heard.clear();
    ads->simulation.rewardedOutcome = c.outcome;
    ASSERT_TRUE(policy->isRewardedAvailable());
    policy->showRewarded();
    Run(1);
    EXPECT_EQ(heard, std::vector<std::string>{c.heard});
    EXPECT_EQ(policy->isInterstitialReady(2), !c.countdownRestarts);
  }
  // A completed ad 10 s before the level ends keeps the interstitial back for another 20 s.
  Run(10);
  EXPECT_FALSE(policy->showInterstitial(2));
  // 29.5 s since the completed ad; the last half second below brings it to 30.
  Run(19.5f);
  EXPECT_FALSE(policy->isInterstitialReady(2));
  Run(0.5f);
  EXPECT_TRUE(policy->isInterstitialReady(2));

  heard.clear();
  ads->simulation.rewardedAvailable = false;
  policy->showRewarded();
  Run(1);
  EXPECT_EQ(heard, std::vector<std::string>{"not available"});
  // Three, one for each case above: the unavailable ad was turned away by the policy and never
  // reached the service.
  EXPECT_EQ(Calls("showRewardedVideo"), 3);
}

TEST_F(AdPolicyTest, OneLivesAcrossSceneLoadsAndALaterCopyRemovesItself) {
  Start();
  // Each load of this scene creates another policy, which has to give way to the one kept from
  // Start.
  engine.registerScene("GameScene", [](engine::Engine& e) { e.createObject("AdPolicy").addComponent<AdPolicy>(); });
  engine.loadScene("GameScene");
  engine.advance(kFrame);
  engine.loadScene("GameScene");
  engine.advance(kFrame);
  EXPECT_EQ(GameSession::Of(engine).adPolicy.get(), policy);
  EXPECT_EQ(engine.findAll<AdPolicy>().size(), 1u);
  ads->simulation.rewardedOutcome = RewardedAdResult::Finished;
  policy->showRewarded();
  Run(1);
  // Exactly one entry shows that the removed copies neither cleared the result callback nor added
  // a second one.
  EXPECT_EQ(heard, std::vector<std::string>{"completed"});
}

}  // namespace
}  // namespace jamless
