#include "game/services/ad_service.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/services/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/widgets.h"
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
  ads.init("again");
  EXPECT_FALSE(ads.isRewardedVideoAvailable());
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
  engine.advance(kFrame);
  EXPECT_EQ(results, std::vector{RewardedAdResult::Failed});

  ads.showInterstitial();
  EXPECT_TRUE(engine.log().contains("No interstitial is ready"));
  ads.loadInterstitial();
  ads.showInterstitial();
  ads.showInterstitial();  // refused: one shows already
  Run(ads.simulation.interstitialSeconds);
  ads.showInterstitial();
  int shown = 0;
  for (const PublisherEvent& e : PublisherEvents::Of(engine).events()) shown += e.name == "showInterstitial";
  EXPECT_EQ(shown, 2);
}

// The shown ad as a player sees it: what covers the middle of the screen, and the buttons on it.
class ShownAd : public SimulatedAdService {
 protected:
  void SetUp() override {
    SimulatedAdService::SetUp();
    engine.input().setScreen(1080, 1920);
    engine::GameObject& game = engine.createObject("GameCanvas");
    game.addComponent<engine::Canvas>();
    engine::place(game.createChild("Panel"), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})
        .gameObject()
        .addComponent<engine::Image>();
    Start();
    ads.loadInterstitial();
  }
  engine::GameObject* button(const char* name) { return holder.findChild(std::string("AdOverlay/Backdrop/") + name); }
  bool usable(const char* name) { return button(name)->getComponent<engine::Button>()->usable(); }
  void tap(const char* name) { button(name)->getComponent<engine::Button>()->click(); }
  std::string covering() { return engine::widgetAt(engine, {540, 960})->gameObject().name(); }
};

TEST_F(ShownAd, CoversTheGameUntilItEnds) {
  ads.showRewardedVideo();
  engine.advance(kFrame);
  EXPECT_TRUE(ads.showing());
  EXPECT_EQ(covering(), "Backdrop");
  Run(1);
  EXPECT_FALSE(ads.showing());
  EXPECT_EQ(covering(), "Panel");

  ads.showInterstitial();
  EXPECT_EQ(covering(), "Backdrop");
  EXPECT_FALSE(usable("AdSkip"));  // an interstitial cannot be left early
  Run(ads.simulation.interstitialSeconds);
  EXPECT_EQ(covering(), "Panel");
}

TEST_F(ShownAd, APlayerEndsARewardedAdByTapping) {
  ads.simulation.closedByPlayer = true;
  struct Case {
    float waitSeconds;
    const char* tapped;
    std::vector<RewardedAdResult> results;
  };
  const Case cases[] = {{0.5f, "AdSkip", {RewardedAdResult::Skipped}},
                        {0.5f, "AdClose", {}},  // no close before the countdown is over
                        {3, "", {}},             // a player's ad waits for the player
                        {1, "AdClose", {RewardedAdResult::Finished}},
                        {1, "AdSkip", {RewardedAdResult::Skipped}}};
  for (const Case& c : cases) {
    results.clear();
    ads.showRewardedVideo();
    Run(c.waitSeconds);
    if (*c.tapped) tap(c.tapped);
    engine.advance(kFrame);
    EXPECT_EQ(results, c.results) << c.tapped << " after " << c.waitSeconds;
    EXPECT_EQ(ads.showing(), c.results.empty()) << c.tapped << " after " << c.waitSeconds;
    if (ads.showing()) {
      Run(1);
      tap("AdClose");
    }
  }
}

TEST_F(ShownAd, ARewardedAdAskedForWhileAnotherShowsFailsAtOnce) {
  ads.showInterstitial();
  ads.showRewardedVideo();
  engine.advance(kFrame);
  EXPECT_EQ(results, std::vector{RewardedAdResult::Failed});
}

}  // namespace
}  // namespace jamless
