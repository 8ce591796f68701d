/*
 * Tests the happiness meter, and the debug panel that feeds it, inside a stepped engine.
 * MeterLevel builds a level with simulated ads, a wallet and a traffic controller that passes car
 * counts to the meter. A typical test sets the counts, raises the gameplay state with Play, steps
 * frames until a condition holds and then checks the bar, the buttons or the recorded events.
 * Rates are chosen through the remote settings, so the time to each threshold can be worked out by
 * hand.
 */
#include "game/ui/happiness_ui.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/services/log.h"
#include "engine/services/preferences.h"
#include "game/config/remote_config_manager.h"
#include "game/frame/game_assets.h"
#include "game/frame/traffic_controller.h"
#include "game/levels/wallet.h"
#include "game/services/ad_policy.h"
#include "game/services/publisher_events.h"
#include "game/session/game_session.h"
#include "game/ui/debug_happiness_ui.h"

namespace jamless {
namespace {

// Waits that check a deadline stop one frame short of it and then step past it, as 0.68 and 0.04 s
// do around 0.7 s.
constexpr float kFrame = 0.02f;

// Counts the level-end states raised.
struct EndCounter : engine::ComponentOf<EndCounter>, GameStateReactor {
  void OnGameState(const EventArgs& param) override {
    // The same channel carries other states too, such as Gameplay, which must not count as an end.
    if (const auto state = StateOf(param); state == GameState::LevelComplete || state == GameState::LevelFail)
      ends.push_back(*state);
  }
  std::vector<GameState> ends;
};

// A level with the meter, its traffic controller, wallet and ads, on remote settings of the test's choosing, at
// level 7 unless told. The traffic controller hands the meter the counts set with Counts().
class MeterLevel {
 public:
  explicit MeterLevel(const std::string& remoteSettings, int level = 7) {
    RemoteConfig& service = RemoteConfig::Of(engine);
    // The settings must be loaded before the manager is built from the service, and the manager
    // must exist before the meter, which reads its thresholds on creation.
    service.Load(remoteSettings, "test", engine.log());
    GameSession& session = GameSession::Of(engine);
    session.configuration = std::make_shared<RemoteConfigManager>(service);
    auto& adService = engine.createObject("AdService").addComponent<AdService>();
    adService.simulation.initializationSeconds = 0;
    // Tests that show a rewarded ad run 0.52 s, one frame more than this, to see its result.
    adService.simulation.rewardedSeconds = 0.5f;
    ads = &adService.simulation;
    policy = &engine.createObject("AdPolicy").addComponent<AdPolicy>();
    policy->settings = session.configuration->AdPolicySettings();
    wallet = &engine.createObject("DataManager").addComponent<Wallet>();

    engine::GameObject& flow = engine.createObject("flow");
    auto& listener = flow.addComponent<ChannelListener>(&assets.gameStateChannel);
    traffic = &flow.addComponent<TrafficController>();
    traffic->gameStateChannel = &assets.gameStateChannel;
    listener.Response.AddListener(*traffic);
    ends = &flow.addComponent<EndCounter>();
    listener.Response.AddListener(*ends);

    assets.levelNumber.SetValue(level);
    meter = &engine.createObject("HappinessUI").addComponent<HappinessUI>();
    meter->gameStateChannel = &assets.gameStateChannel;
    meter->levelNumber = SharedValue<int>::Shared(assets.levelNumber);
    // Ten times the default, so a rate equals bar points per second: -10 empties the bar from 50
    // in 5 s.
    meter->speed = 1;
    meter->blinkRed = &Hidden("BlinkRed");
    meter->blinkGreen = &Hidden("BlinkGreen");
    meter->extraTimeBuy = &Hidden("ExtraTimeBuy");
    meter->extraTimePrice = &meter->extraTimeBuy->addComponent<engine::Text>();
    meter->extraTimeWatch = &Hidden("ExtraTimeWatch");
    meter->extraTimeClose = &Hidden("ExtraTimeClose");
    engine.advance(kFrame);
  }
  void Play() { assets.gameStateChannel.Raise(Boxed(GameState::Gameplay)); }
  void Counts(int total, int angry) {
    traffic->carsOnMap = total;
    traffic->angryCars = angry;
  }
  // Runs until `done` holds, for at most `seconds`; whether it came to hold.
  template <class Done>
  bool RunUntil(Done done, float seconds = 60) {
    // Adding a half rounds to the nearest frame; without it a quotient just under 26 for 0.52 s
    // would lose a frame.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
      // Tested before each step, so a condition that already holds uses no time. The last step is
      // covered by the check after the loop.
      if (done()) return true;
      engine.advance(kFrame);
    }
    return done();
  }
  void Run(float seconds) {
    RunUntil([] { return false; }, seconds);
  }
  bool BuyShown() const { return meter->extraTimeBuy->activeSelf(); }
  bool WatchShown() const { return meter->extraTimeWatch->activeSelf(); }
  int Recorded(const std::string& name) {
    int n = 0;
    for (const PublisherEvent& e : PublisherEvents::Of(engine).events()) n += e.name == name;
    return n;
  }
  const PublisherEvent& LastAnalytics() {
    const std::vector<PublisherEvent>& all = PublisherEvents::Of(engine).events();
    // Searches from the back for the latest event of this kind; at least one must have been
    // recorded before the call.
    return *std::find_if(all.rbegin(), all.rend(), [](const PublisherEvent& e) { return e.kind == "orvelant"; });
  }

  // Declared before the engine and so destroyed after it: the components hold pointers to the
  // channel in here.
  GameAssets assets;
  engine::Engine engine;
  HappinessUI* meter = nullptr;
  TrafficController* traffic = nullptr;
  EndCounter* ends = nullptr;
  Wallet* wallet = nullptr;
  AdPolicy* policy = nullptr;
  SimulatedAds* ads = nullptr;

 private:
  // Starts inactive, so that an overlay or button found active later was switched on by the meter.
  engine::GameObject& Hidden(const std::string& name) {
    engine::GameObject& object = engine.createObject(name);
    object.setActive(false);
    return object;
  }
};

// Calm traffic (no angry car) lowers the bar at 10 a second from the start; angry traffic (half the cars) raises
// it at 10 a second; 1 angry car of 20 holds it.
constexpr const char* kSteered =
    R"({"StartHappinessDelayTime": 0, "HappinessDelta1_Set1": -10, "HappinessDelta2_Set1": 0,
        "HappinessDelta5_Set1": 10)";
// The constant leaves its JSON object open so that more settings fit in. The extra text must begin
// with a comma, and the brace added here closes the object.
std::string Steered(const std::string& more = "") { return std::string(kSteered) + more + "}"; }

TEST(HappinessMeter, TheShareOfAngryCarsPicksTheFirstRowItIsBelow) {
  MeterLevel level("{}");
  struct Case {
    int total, angry;
    int rate;  // after a rate of 6 was in force
  };
  const Case cases[] = {
      {10, 0, 6},  {50, 1, 2},  {10, 1, 0},   // 10 % is not below 10
      {10, 2, -1}, {10, 3, -2}, {10, 10, 6},  // 100 % matches no row
      {0, 0, 6},                              // no car out: the share is not a number
      {0, 3, 6},
  };
  for (const Case& c : cases) {
    // Puts rate 6 in force first, so a case that matches no row shows 6 kept, not something left
    // by the case before.
    level.meter->UpdateHappiness(10, 0);
    level.meter->UpdateHappiness(c.total, c.angry);
    EXPECT_EQ(level.meter->rate(), c.rate) << c.angry << " of " << c.total;
  }
}

TEST(HappinessMeter, TheBarWaitsForTheStartDelayThenEndsTheLevelOnceAtExactly100Or0) {
  struct Case {
    int rate;
    GameState end;
    float bar;
  };
  for (const Case& c : {Case{40, GameState::LevelComplete, 100}, Case{-40, GameState::LevelFail, 0}}) {
    SCOPED_TRACE(c.bar);
    MeterLevel level(R"({"StartHappinessDelayTime": 2, "HappinessDelta1_Set1": )" + std::to_string(c.rate) + "}");
    level.Counts(10, 0);
    // Five seconds without Play exceed the 2 s delay, which shows that the delay counts from the
    // start of play and not from creation.
    level.Run(5);
    EXPECT_EQ(level.meter->happiness(), 50);  // the main menu is up
    level.Play();
    // One frame short of the 2 s delay, so the bar must not have moved yet.
    level.Run(1.98f);
    EXPECT_EQ(level.meter->happiness(), 50);
    // At 40 points a second either end is 50 / 40 = 1.25 s away from the middle, well within the 2
    // s allowed.
    ASSERT_TRUE(level.RunUntil([&] { return !level.ends->ends.empty(); }, 2));
    EXPECT_EQ(level.meter->happiness(), c.bar);  // clamped
    EXPECT_EQ(level.ends->ends, std::vector<GameState>{c.end});
    EXPECT_TRUE(level.traffic->levelEnded());
    // More time after the end shows that it is not raised a second time and that the bar stays
    // put.
    level.Run(2);
    EXPECT_EQ(level.ends->ends.size(), 1u);
    EXPECT_EQ(level.meter->happiness(), c.bar);
  }
}

TEST(HappinessMeter, TheSecondThresholdSetWaitsForAnEdit) {
  MeterLevel level(R"({"SwitchHappinessDelayTime": 1})");
  level.Play();
  // Far beyond the 1 s delay, but nothing here edits a road, so the first set has to remain.
  level.Run(20);
  EXPECT_FALSE(level.meter->secondSetInForce());
  level.meter->UpdateHappiness(10, 0);
  EXPECT_EQ(level.meter->rate(), 6);  // Set1's first row
}

TEST(HappinessMeter, TheInterstitialComesAtTheStartLevelOnceTheCountdownHasRun0Point7SecondsAfterTheEnd) {
  struct Case {
    int level;
    bool afterRewardedAd;  // completed 1 s before the level ends
    bool shown;
  };
  for (const Case& c : {Case{2, false, false}, Case{3, false, true}, Case{7, true, false}, Case{7, false, true}}) {
    SCOPED_TRACE(c.level);
    // The bar falls from 50 at 10 a second, so the interstitial is due about 3.9 + 5 + 0.7 = 9.6 s
    // in, past the countdown of 6. After a rewarded ad shown at 3.9 s, fewer than 6 s have gone
    // by.
    MeterLevel level(Steered(R"(, "InterstitialCountDown": 6)"), c.level);
    level.Counts(10, 0);
    level.Run(3.9f);
    if (c.afterRewardedAd) level.policy->showRewarded();
    level.Play();
    ASSERT_TRUE(level.RunUntil([&] { return !level.ends->ends.empty(); }));
    // One frame before the 0.7 s delay is over; the next 0.04 s cross it.
    level.Run(0.68f);
    EXPECT_EQ(level.Recorded("showInterstitial"), 0);
    level.Run(0.04f);
    EXPECT_EQ(level.Recorded("showInterstitial"), c.shown ? 1 : 0);
    // The ad is asked for with the level number less one, so level 3 is recorded as 2.
    if (c.shown) EXPECT_EQ(level.LastAnalytics(), (PublisherEvent{"orvelant", "interstitialShow", c.level - 1, {}}));
  }
}

TEST(HappinessMeter, TheExtraTimeOfferShowsTheWayThePlayerCanPayOnceFromLevel2) {
  struct Case {
    int level;
    int money;
    bool rewardedAvailable;
    bool buy, watch;
  };
  // The price is 250: exactly 250 buys, 249 falls back to the ad, and no money with no ad shows
  // nothing. Level 1 gets no offer even with 1000.
  const Case cases[] = {
      {7, 250, true, true, false},
      {7, 249, true, false, true},
      {7, 0, false, false, false},
      {1, 1000, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.money);
    MeterLevel level(Steered(), c.level);
    level.engine.preferences().setInt(Wallet::kMoneyKey, c.money);
    level.ads->rewardedAvailable = c.rewardedAvailable;
    level.Counts(10, 0);
    level.Play();
    ASSERT_TRUE(level.RunUntil([&] { return level.meter->happiness() < 20; }));
    // At 10 points a second 0.3 s lowers the bar by 3, from just under 20 to below 18, so the
    // whole offer band has been crossed.
    level.Run(0.3f);
    EXPECT_EQ(level.BuyShown(), c.buy);
    EXPECT_EQ(level.WatchShown(), c.watch);
    if (c.buy) EXPECT_EQ(level.meter->extraTimePrice->text(), "250");
    // Money that comes or goes while the offer is up changes the way shown.
    if (c.buy || c.watch) {
      // Moves the balance across the price in either direction: 250 drops to 0, and 249 rises to
      // 499.
      level.wallet->AddMoney(c.buy ? -250 : 250);
      EXPECT_EQ(level.BuyShown(), !c.buy);
      EXPECT_EQ(level.WatchShown(), c.buy);
    }
  }
}

TEST(HappinessMeter, BoughtExtraTimeHoldsTheBarFor15SecondsOfGameTimeAndTheOfferReturnsOnlyAfterTheBarWasAbove40) {
  MeterLevel level(Steered());
  level.engine.preferences().setInt(Wallet::kMoneyKey, 600);
  level.Counts(10, 0);
  level.Play();
  ASSERT_TRUE(level.RunUntil([&] { return level.BuyShown(); }));
  level.meter->AddExtraTime();
  EXPECT_EQ(level.wallet->GetMoney(), 350);
  EXPECT_EQ(level.LastAnalytics(), (PublisherEvent{"orvelant", "Spend_ExtraTime_250", 7, {}}));
  EXPECT_FALSE(level.BuyShown());
  // Compared exactly below: during extra time the bar is not computed at all, so not even rounding
  // may change it.
  const float held = level.meter->happiness();
  level.engine.time().setTimeScale(2);  // the speed-up: 15 s of game time in 7.5 s
  // 7.48 s at double speed are 14.96 s of game time, just inside the 15 s; the next 0.1 s adds 0.2
  // and ends the hold.
  level.Run(7.48f);
  EXPECT_EQ(level.meter->happiness(), held);
  level.Run(0.1f);
  EXPECT_LT(level.meter->happiness(), held);
  level.engine.time().setTimeScale(1);

  // Up to 35 and down again: the offer stays away.
  level.Counts(2, 1);
  // 35 stays under the 40 above which the offer is armed again, so the way down must bring
  // nothing.
  ASSERT_TRUE(level.RunUntil([&] { return level.meter->happiness() > 35; }));
  level.Counts(10, 0);
  ASSERT_TRUE(level.RunUntil([&] { return level.meter->happiness() < 17; }));
  EXPECT_FALSE(level.BuyShown());
  // Above 40 and down again: it comes back.
  level.Counts(2, 1);
  // Just over 40 is enough to arm the offer again.
  ASSERT_TRUE(level.RunUntil([&] { return level.meter->happiness() > 41; }));
  level.Counts(10, 0);
  ASSERT_TRUE(level.RunUntil([&] { return level.BuyShown(); }));
  level.meter->CloseExtraTime();
  EXPECT_FALSE(level.BuyShown());
  ASSERT_TRUE(level.RunUntil([&] { return !level.ends->ends.empty(); }));
  EXPECT_EQ(level.ends->ends, std::vector<GameState>{GameState::LevelFail});
  // Still the balance after the one purchase: closing the second offer costs nothing.
  EXPECT_EQ(level.wallet->GetMoney(), 350);
}

TEST(HappinessMeter, OnlyACompletedRewardedAdGrantsExtraTimeAndEveryResultResumesTheGame) {
  struct Case {
    RewardedAdResult result;
    bool granted;
  };
  for (const Case& c : {Case{RewardedAdResult::Finished, true}, Case{RewardedAdResult::Skipped, false},
                        Case{RewardedAdResult::Failed, false}}) {
    SCOPED_TRACE(NameOf(c.result));
    MeterLevel level(Steered());
    level.ads->rewardedOutcome = c.result;
    level.Counts(10, 0);
    level.Play();
    ASSERT_TRUE(level.RunUntil([&] { return level.WatchShown(); }));
    // With no money in the wallet the offer is the ad, and this is the bar's height when it came
    // up.
    const float before = level.meter->happiness();
    level.meter->Reward();
    EXPECT_EQ(level.engine.time().timeScale(), 0.001f);  // paused while the ad shows
    level.Run(0.52f);
    EXPECT_EQ(level.engine.time().timeScale(), 1);
    EXPECT_EQ(level.Recorded("Reward_ExtraTime"), c.granted ? 1 : 0);
    EXPECT_EQ(level.meter->phase(), c.granted ? HappinessUI::Phase::ExtraTime : HappinessUI::Phase::Running);
    EXPECT_EQ(level.WatchShown(), !c.granted);
    level.Run(1);
    // Without extra time the bar loses about 10 points in this second; with it, the bar stands
    // still. A gap of 5 separates the two.
    EXPECT_EQ(level.meter->happiness() < before - 5, !c.granted);
    EXPECT_EQ(level.wallet->GetMoney(), 0);
  }
}

// Counts the times the red overlay came up: each blink shows it twice.
int RedShowings(MeterLevel& level, float seconds) {
  int showings = 0;
  // Starting from the present state keeps an overlay that is already up from being counted.
  bool shown = level.meter->blinkRed->activeSelf();
  level.RunUntil(
      [&] {
        const bool now = level.meter->blinkRed->activeSelf();
        showings += now && !shown;
        shown = now;
        // Never satisfied, so the overlay is sampled on every frame of the whole period.
        return false;
      },
      seconds);
  return showings;
}

// Raises the bar above `top` (none: leaves it), lowers it below 45 and holds it there.
void SwingInto40To50Band(MeterLevel& level, float top) {
  level.Counts(2, 1);
  ASSERT_TRUE(level.RunUntil([&] { return level.meter->happiness() > top; }));
  level.Counts(10, 0);
  ASSERT_TRUE(level.RunUntil([&] { return level.meter->happiness() < 45; }));
  // 1 of 20 is 5 %, which picks the row with rate 0 and parks the bar inside the band.
  level.Counts(20, 1);
}

TEST(HappinessMeter, TheRedBlinkOfThe40To50BandPlaysOnEntryAndAgainOnlyAfterTheBarWasAt50) {
  MeterLevel level(Steered());
  level.Play();
  SwingInto40To50Band(level, 0);
  // The blink starts just under 50 and the count about 0.5 s later, below 45, so only its second
  // showing is seen.
  EXPECT_EQ(RedShowings(level, 4), 1);  // the first showing began on entry
  // 49 does not reach 50, so the warning stays disarmed on the way down.
  SwingInto40To50Band(level, 49);
  EXPECT_EQ(RedShowings(level, 4), 0);
  SwingInto40To50Band(level, 52);
  // A lower bound only, because the red blink has to wait for a green one still playing and its
  // start varies.
  EXPECT_GE(RedShowings(level, 4), 1);
}

TEST(DebugHappinessUI, HandsTheMeterMadeUpCountsOfAHundredCars) {
  MeterLevel level("{}");
  auto& panel = level.engine.createObject("debug").addComponent<DebugHappinessUI>();
  panel.angerPercentage = &panel.gameObject().addComponent<engine::Text>();
  struct Case {
    int change;
    const char* shown;
    int rate;
  };
  // The changes add up and are held within 0 to 100: 5, then -5 becomes 0, then 25, then 225
  // becomes 100.
  for (const Case& c : {Case{5, "5", 2}, Case{-10, "0", 6}, Case{25, "25", -1}, Case{200, "100", -1}}) {
    panel.UpdateAnger(c.change);
    EXPECT_EQ(panel.angerPercentage->text(), c.shown);
    EXPECT_EQ(level.meter->rate(), c.rate) << c.shown;  // 100 % matches no row and keeps the rate
  }
}

}  // namespace
}  // namespace jamless
