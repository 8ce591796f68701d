/*
 * Tests the simulated ad service on its own, without the policy. The fixture shortens the delays
 * to 0.5 s for starting and 1 s for a rewarded ad, and gathers results through the callback. Tests
 * that need a running service call Start, and several slow game time to a thousandth to prove that
 * delays follow real time.
 */
#include "game/services/ad_service.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/services/log.h"
#include "game/session/game_session.h"

namespace jamless {
namespace {

constexpr float kFrame = 0.1f;

class SimulatedAdService : public ::testing::Test {
 protected:
  void SetUp() override {
    ads.simulation.initializationSeconds = 0.5f;
    ads.simulation.rewardedSeconds = 1;
    ads.rewardedAdResultCallback = [this](RewardedAdResult r) { results.push_back(r); };
  }
  void Run(float realSeconds) {
    for (int i = 0; i < static_cast<int>(realSeconds / kFrame + 0.5f); ++i) engine.advance(kFrame);
  }
  void Start() {
    ads.init("test-key");
    Run(0.5f);
  }

  // The engine must stay the first member: the two references below are initialised from it in
  // order of declaration.
  engine::Engine engine;
  engine::GameObject& holder = engine.createObject("ads");
  AdService& ads = holder.addComponent<AdService>();
  std::vector<RewardedAdResult> results;
};

TEST_F(SimulatedAdService, RaisesItsInitialisedEventAfterTheDelayInRealTime) {
  int raised = 0;
  ads.onInitialized.Add(holder, [&] { ++raised; });
  engine.time().setTimeScale(0.001f);
  ads.init("test-key");
  // Falls within the start delay and must be ignored; otherwise the event would be raised twice.
  ads.init("again");
  EXPECT_FALSE(ads.isRewardedVideoAvailable());
  // Four frames of 0.1 s stop just short of the 0.5 s delay, and the fifth reaches it. In game
  // time only 0.0005 s would have passed by then.
  Run(0.4f);
  EXPECT_EQ(raised, 0);
  Run(0.1f);
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(ads.initialized());
  EXPECT_TRUE(engine.log().contains("already started"));
  EXPECT_EQ(GameSession::Of(engine).ads.get(), &ads);
}

TEST_F(SimulatedAdService, LivesAcrossSceneLoads) {
  engine.registerScene("GameScene", [](engine::Engine&) {});
  engine.loadScene("GameScene");
  engine.loadScene("GameScene");
  EXPECT_EQ(GameSession::Of(engine).ads.get(), &ads);
}

TEST_F(SimulatedAdService, AvailabilityFollowsTheSimulationOnceStarted) {
  Start();
  struct Case {
    bool rewarded, interstitial, loaded;
    bool rewardedReady, interstitialReady;
  };
  // One service runs through all rows and a load is never undone, so the row without a load has to
  // come first.
  const Case cases[] = {{true, true, false, true, false},
                        {true, true, true, true, true},
                        {false, true, true, false, true},
                        {true, false, true, true, false}};
  for (const Case& c : cases) {
    ads.simulation.rewardedAvailable = c.rewarded;
    ads.simulation.interstitialAvailable = c.interstitial;
    if (c.loaded) ads.loadInterstitial();
    EXPECT_EQ(ads.isRewardedVideoAvailable(), c.rewardedReady);
    EXPECT_EQ(ads.isInterstitialReady(), c.interstitialReady);
  }
}

TEST_F(SimulatedAdService, ShownRewardedAdEndsAsSetAfterItsDelay) {
  Start();
  for (RewardedAdResult outcome : {RewardedAdResult::Finished, RewardedAdResult::Skipped, RewardedAdResult::Failed}) {
    results.clear();
    ads.simulation.rewardedOutcome = outcome;
    engine.time().setTimeScale(0.001f);
    ads.showRewardedVideo();
    // Overwritten while the ad runs: the finished and skipped rounds would report a failure if the
    // outcome were read at the end.
    ads.simulation.rewardedOutcome = RewardedAdResult::Failed;  // decided when shown
    Run(0.9f);
    EXPECT_TRUE(results.empty());
    Run(0.1f);
    EXPECT_EQ(results, std::vector{outcome});
  }
}

TEST_F(SimulatedAdService, UnavailableRewardedAdFailsAtOnceAndUnreadyInterstitialShowsNothing) {
  Start();
  ads.simulation.rewardedAvailable = false;
  ads.showRewardedVideo();
  // A single frame is enough, whereas an available ad would take the full second.
  engine.advance(kFrame);
  EXPECT_EQ(results, std::vector{RewardedAdResult::Failed});

  ads.showInterstitial();
  EXPECT_TRUE(engine.log().contains("No interstitial is ready"));
  ads.loadInterstitial();
  ads.showInterstitial();
  // Shown again without another load, since showing does not use up the loaded ad.
  ads.showInterstitial();
  int shown = 0;
  for (const PublisherEvent& e : PublisherEvents::Of(engine).events()) shown += e.name == "showInterstitial";
  // Two, not three: the call made before loading recorded nothing.
  EXPECT_EQ(shown, 2);
}

}  // namespace
}  // namespace jamless
