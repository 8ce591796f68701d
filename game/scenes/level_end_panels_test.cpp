/*
 * Plays a level to its win or loss in the installed game and checks what the buttons of the
 * level-end panel do: the payout, the ads, the recorded events, the stored level and the level
 * loaded next. Most tests share one path: playUntil() brings the panel up, a tap presses a button,
 * and run() steps past the ad or the reload before the results are read. Ads are simulated, so a
 * test picks how one ends. Amounts rest on two configured rewards, 100 shown on the panel and 250
 * paid.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/services/preferences.h"
#include "engine/ui/widgets.h"
#include "game/config/remote_config_manager.h"
#include "game/config/save_load.h"
#include "game/frame/traffic_controller.h"
#include "game/levels/level_manager.h"
#include "game/scenes/installed_game_for_tests.h"
#include "game/services/ad_policy.h"
#include "game/services/ad_service.h"
#include "game/ui/reward_selector.h"

namespace jamless {
namespace {

// Seconds to wait between the end of a level and its panel being up.
constexpr float kPanelDelay = 1.5f;

// A level played until it ends, with its level-end panel up.
class LevelEndPanels : public InstalledGame {
 protected:
  // Ends the level by calling the traffic controller directly, so no cars need to be played. The
  // ad outcome is set after install(), because the session's ad service is reached through the
  // installed game. The last wait is 1.5 seconds plus two spare frames, 98 frames in all.
  void playUntil(int level, bool won, RewardedAdResult adOutcome = RewardedAdResult::Finished) {
    install({level, std::nullopt});
    session().ads->simulation.rewardedOutcome = adOutcome;
    tapWhenTheWarmUpIsOver();
    ASSERT_TRUE(session().adPolicy->initialized());
    run(1);
    won ? session().traffic->LevelComplete() : session().traffic->LevelFail();
    run(kPanelDelay + 2 * kFrame);
  }
  engine::GameObject* widget(const std::string& path) { return engine.find("Canvas")->findChild(path); }
  std::string text(const std::string& path) { return widget(path)->getComponent<engine::Text>()->text(); }
  void tap(const std::string& path) { widget(path)->getComponent<engine::Button>()->click(); }
  RewardSelector& selector() { return *widget("LevelComplete/Fields/Marker")->getComponent<RewardSelector>(); }
  // Holds the marker at `x` for the frame that reads it.
  void markerAt(float x) {
    // Only x decides the field, so the marker keeps its height.
    engine::Transform& marker = selector().transform();
    marker.setLocalPosition({x, marker.localPosition().y, 0});
  }
  int money() { return engine.preferences().getInt("Money", 0); }
  int levelPlayed() { return session().levelManager->levelNumber; }
  // Diamonds in flight are counted as children of the marker, so anything else parented there
  // would upset the counts.
  int diamondsFlying() { return widget("LevelComplete/Fields/Marker")->childCount(); }
  // The two spare frames leave room for the ad's result to be handled after its time has run out.
  void rewardedAdEnds() { run(session().ads->simulation.rewardedSeconds + 2 * kFrame); }
};

TEST(RewardFields, AnEdgeBelongsToTheFieldOnItsRight) {
  struct Case {
    float x;
    RewardField field;
    const char* claim;
    int multiplier;
  };
  // Each inner edge is probed from both sides: -200.01 is still x1, while -200 is already x2. The
  // multipliers rise to 3 in the middle and fall again, so the fields x4 and x5 carry 2 and 1 in
  // spite of their names.
  const Case cases[] = {{-300, RewardField::x1, "Claim x1", 1}, {-200.01f, RewardField::x1, "Claim x1", 1},
                        {-200, RewardField::x2, "Claim x2", 2}, {-67.01f, RewardField::x2, "Claim x2", 2},
                        {-67, RewardField::x3, "Claim x3", 3},  {58.99f, RewardField::x3, "Claim x3", 3},
                        {59, RewardField::x4, "Claim x2", 2},   {199.99f, RewardField::x4, "Claim x2", 2},
                        {200, RewardField::x5, "Claim x1", 1},  {300, RewardField::x5, "Claim x1", 1}};
  for (const Case& c : cases) {
    const RewardFieldInfo info = RewardFieldAt(c.x);
    EXPECT_EQ(info.field, c.field) << c.x;
    EXPECT_STREQ(info.claimText, c.claim) << c.x;
    EXPECT_EQ(info.multiplier, c.multiplier) << c.x;
  }
}

TEST_F(LevelEndPanels, AWonLevelShowsTheRewardOfTheFieldUnderTheSweepingMarker) {
  playUntil(7, true);
  ASSERT_TRUE(active("LevelComplete"));
  EXPECT_EQ(text("LevelComplete/LevelText"), "LEVEL 7");
  EXPECT_TRUE(selector().sweeping());
  EXPECT_FALSE(widget("LevelComplete/Next")->activeSelf());
  run(RewardSelector::kNextButtonDelay);
  EXPECT_TRUE(widget("LevelComplete/Next")->activeSelf());
  EXPECT_EQ(text("LevelComplete/Next/Value"), "100");  // shown: RewardMoney; paid: RewardPerLevel

  struct Case {
    float x;
    const char* highlighted;
    const char* claim;
    const char* shown;
  };
  // The shown amount is 100 times the multiplier of the field: at 0 that is 300, at 100 in field
  // x4 it is 200.
  const Case cases[] = {{-250, "x1", "Claim x1", "100"},
                        {-200, "x2", "Claim x2", "200"},
                        {0, "x3", "Claim x3", "300"},
                        {100, "x4", "Claim x2", "200"},
                        {200, "x5", "Claim x1", "100"}};
  for (const Case& c : cases) {
    markerAt(c.x);
    engine.advance(kFrame);  // the selector reads the marker before the sweep moves it on
    // Checks all five labels, so a highlight left behind on the previous field fails as well.
    for (const char* field : {"x1", "x2", "x3", "x4", "x5"}) {
      const bool black = widget(std::string("LevelComplete/Fields/") + field)->getComponent<engine::Text>()->color() ==
                         engine::Color::black;
      EXPECT_EQ(black, std::string(field) == c.highlighted) << c.x << " " << field;
    }
    EXPECT_EQ(text("LevelComplete/Claim/Label"), c.claim) << c.x;
    EXPECT_EQ(text("LevelComplete/Reward"), c.shown) << c.x;
  }
}

TEST_F(LevelEndPanels, NextPaysThePlainRewardOnceAndStartsTheNextLevel) {
  playUntil(7, true);
  EXPECT_EQ(SaveLoad::Fetch(SaveKeys::_level), 8);  // stored at the win, before any button
  run(RewardSelector::kNextButtonDelay);
  tap("LevelComplete/Next");
  // The second press must change nothing: the balance stays at 250 and the earned event is
  // recorded once.
  tap("LevelComplete/Next");
  EXPECT_EQ(money(), 250);
  EXPECT_EQ(text("SafeArea/Money/Balance"), "250");
  EXPECT_EQ(recorded("level_completed_earned_250"), 1);
  EXPECT_FALSE(selector().sweeping());
  // 250 coins would be more diamonds than the cap allows, so the cap is what flies.
  EXPECT_EQ(diamondsFlying(), RewardSelector::kMaxDiamonds);
  // Brackets the reload: just before the delay is over level 7 is still loaded, and 0.2 seconds
  // later level 8 is, although 8 was stored at the win.
  run(RewardSelector::kReloadDelay - 0.1f);
  EXPECT_EQ(levelPlayed(), 7);
  run(0.2f);
  EXPECT_EQ(levelPlayed(), 8);
  EXPECT_TRUE(active("MainMenu"));
  EXPECT_EQ(money(), 250);
}

TEST_F(LevelEndPanels, APayoutOfAtMost125LaunchesADiamondForEachCoin) {
  playUntil(7, true);
  // Changed with the panel already up, so the test also holds the payout to the value configured
  // at the time of the press.
  session().configuration->RewardPerLevel = 90;
  run(RewardSelector::kNextButtonDelay);
  tap("LevelComplete/Next");
  EXPECT_EQ(diamondsFlying(), 90);
  run(RewardSelector::kReloadDelay - 0.1f);  // every diamond has reached the counter by now
  EXPECT_EQ(diamondsFlying(), 0);
  EXPECT_EQ(money(), 90);
}

// One claim: how the ad ends, where the marker stands, and the money held once the ad is over, 0
// if it was not watched to the end.
struct ClaimCase {
  RewardedAdResult outcome;
  float markerX;
  int paid;
};

class RewardedClaim : public LevelEndPanels, public ::testing::WithParamInterface<ClaimCase> {};

// Whatever the ad's end, the claim asks for one ad only, the game runs on at full speed after it, and the next
// button still pays the plain reward on top.
TEST_P(RewardedClaim, PaysTheFieldsMultipleOnlyWhenTheAdIsWatched) {
  const ClaimCase& c = GetParam();
  playUntil(7, true, c.outcome);
  run(RewardSelector::kNextButtonDelay);
  // No frame runs between this and the tap, so the claim has to go by where the marker stands now,
  // not by the field highlighted in the last frame.
  markerAt(c.markerX);
  tap("LevelComplete/Claim");
  EXPECT_TRUE(session().ads->showing());
  // The game all but stops while the ad shows; the simulated ad still has to run out, as the next
  // step relies on it.
  EXPECT_LT(engine.time().timeScale(), 0.01f);
  rewardedAdEnds();
  EXPECT_EQ(money(), c.paid);
  EXPECT_EQ(recorded("rw_extramove_completed"), c.paid > 0 ? 1 : 0);
  if (c.paid > 0) EXPECT_EQ(recorded("rw_level_completed_earned_" + std::to_string(c.paid)), 1);
  EXPECT_EQ(engine.time().timeScale(), 1.0f);
  EXPECT_FALSE(selector().sweeping());

  // A second press is still recorded as a click, hence 2, but no second ad is requested.
  tap("LevelComplete/Claim");
  EXPECT_FALSE(session().ads->showing());
  EXPECT_EQ(recorded("rw_extramove_clicked"), 2);
  EXPECT_EQ(recorded("showRewardedVideo"), 1);
  tap("LevelComplete/Next");
  // After a watched ad on the middle field this is 750 + 250 = 1000; after a skipped or failed one
  // it is 250 alone.
  EXPECT_EQ(money(), c.paid + 250);
}

// The expected pay is 250 times the field's multiplier, for example 3 * 250 = 750 at marker 0. The
// two unwatched endings use that same best field, so a wrong payout would show.
INSTANTIATE_TEST_SUITE_P(
    ByFieldAndAdEnd, RewardedClaim,
    ::testing::Values(ClaimCase{RewardedAdResult::Finished, -250, 250},
                      ClaimCase{RewardedAdResult::Finished, -200, 500}, ClaimCase{RewardedAdResult::Finished, 0, 750},
                      ClaimCase{RewardedAdResult::Finished, 100, 500}, ClaimCase{RewardedAdResult::Finished, 200, 250},
                      ClaimCase{RewardedAdResult::Skipped, 0, 0}, ClaimCase{RewardedAdResult::Failed, 0, 0}));

TEST_F(LevelEndPanels, WithoutARewardedAdTheClaimOnlyReportsThePress) {
  playUntil(7, true);
  session().ads->simulation.rewardedAvailable = false;
  // The button takes on its greyed look in a frame, so one has to pass before the colour is read.
  engine.advance(kFrame);
  EXPECT_NE(selector().transform().localPosition().x, 0);
  EXPECT_EQ(widget("LevelComplete/Claim")->getComponent<engine::Image>()->color().r, 0.5f);  // greyed
  tap("LevelComplete/Claim");
  EXPECT_EQ(recorded("rw_extramove_clicked"), 1);
  EXPECT_EQ(recorded("showRewardedVideo"), 0);
  EXPECT_TRUE(selector().sweeping());
  EXPECT_EQ(engine.time().timeScale(), 1.0f);
}

// The level each event of that name was sent with, in order.
std::vector<std::optional<int>> LevelsOf(engine::Engine& engine, const std::string& name) {
  // Levels stay optional, so an event sent without one still takes its place in the list and
  // cannot be mistaken for a missing event.
  std::vector<std::optional<int>> levels;
  for (const PublisherEvent& e : PublisherEvents::Of(engine).events())
    if (e.name == name) levels.push_back(e.level);
  return levels;
}

TEST_F(LevelEndPanels, ALostLevelIsReplayedAfterAnInterstitial) {
  playUntil(5, false);
  ASSERT_TRUE(active("LevelFail"));
  EXPECT_EQ(text("LevelFail/LevelText"), "LEVEL 5");
  session().adPolicy->adsCountDown = 0;  // the time between ads has passed
  engine.advance(kFrame);
  tap("LevelFail/Replay");
  EXPECT_EQ(LevelsOf(engine, "Restart"), (std::vector<std::optional<int>>{5}));
  // The two events number the level differently: the restart carries 5, the level played, and the
  // interstitial carries 4.
  EXPECT_EQ(LevelsOf(engine, "interstitialShow"), (std::vector<std::optional<int>>{4}));
  EXPECT_TRUE(session().ads->showing());
  // The replay reloads between 10 and 16 frames after the tap: the lost panel is still up at the
  // first check, and the main menu is there at the second.
  run(0.15f);
  EXPECT_TRUE(active("LevelFail"));
  run(0.1f);
  EXPECT_EQ(levelPlayed(), 5);
  EXPECT_TRUE(active("MainMenu"));
  EXPECT_EQ(SaveLoad::Fetch(SaveKeys::_level), 5);
}

struct InterstitialCase {
  // Set once the level has ended, so it steers only what the button does.
  int interLocation;
  bool won;  // next on the won level's panel, else replay on the lost one's
  bool shown;
};

class InterstitialPlace : public LevelEndPanels, public ::testing::WithParamInterface<InterstitialCase> {};

// InterLocation 1 puts the level end's interstitial before the replay (a win has its own, at the level end);
// 2 puts it before the next level.
TEST_P(InterstitialPlace, FollowsInterLocation) {
  const InterstitialCase& c = GetParam();
  playUntil(5, c.won);
  session().configuration->InterLocation = c.interLocation;
  session().adPolicy->adsCountDown = 0;
  run(RewardSelector::kNextButtonDelay);
  // A won level may already have shown an interstitial at its end, so only those added by the tap
  // are counted.
  const int before = recorded("interstitialShow");
  tap(c.won ? "LevelComplete/Next" : "LevelFail/Replay");
  EXPECT_EQ(recorded("interstitialShow") - before, c.shown ? 1 : 0);
  run(RewardSelector::kReloadDelay + kFrame);
  EXPECT_EQ(levelPlayed(), c.won ? 6 : 5);  // the ad does not hold up the reload
}

INSTANTIATE_TEST_SUITE_P(ByButton, InterstitialPlace,
                         ::testing::Values(InterstitialCase{1, false, true}, InterstitialCase{2, false, false},
                                           InterstitialCase{1, true, false}, InterstitialCase{2, true, true}));

class LevelSkip : public LevelEndPanels, public ::testing::WithParamInterface<RewardedAdResult> {};

// Only a watched ad skips the level: the events name the skipped level, the next is stored before the reload.
TEST_P(LevelSkip, NeedsAWatchedAd) {
  // Every expectation below hangs on this: a watched ad moves level 5 to 6 and sends both skip
  // events, while other endings leave level, store and panel as they were.
  const bool watched = GetParam() == RewardedAdResult::Finished;
  playUntil(5, false, GetParam());
  tap("LevelFail/Skip");
  tap("LevelFail/Skip");  // one ad shows at a time; the second ask fails at once and changes nothing
  EXPECT_EQ(engine.time().timeScale(), 1.0f);  // the skip does not pause the game
  rewardedAdEnds();
  EXPECT_EQ(LevelsOf(engine, "Skip_Level"),
            watched ? std::vector<std::optional<int>>{5} : std::vector<std::optional<int>>{});
  EXPECT_EQ(recorded("level-skip-5"), watched ? 1 : 0);
  EXPECT_EQ(SaveLoad::Fetch(SaveKeys::_level), watched ? 6 : 5);
  // Nothing is run after the ad's end, so the reload has to fall within the spare frames of
  // rewardedAdEnds(), without the delay a payout has.
  EXPECT_EQ(levelPlayed(), watched ? 6 : 5);
  EXPECT_EQ(active("MainMenu"), watched);
  EXPECT_EQ(active("LevelFail"), !watched);
}

INSTANTIATE_TEST_SUITE_P(ByAdEnd, LevelSkip,
                         ::testing::Values(RewardedAdResult::Finished, RewardedAdResult::Skipped,
                                           RewardedAdResult::Failed));

TEST_F(LevelEndPanels, ASkipTappedOnTheWayToAReplayShowsNoAdThatCouldNotPay) {
  playUntil(5, false);
  tap("LevelFail/Replay");
  // The replay's reload is already pending here, so the skip must not start an ad whose reward
  // would come after the level is gone.
  tap("LevelFail/Skip");
  EXPECT_EQ(recorded("showRewardedVideo"), 0);
  // One second is well past the replay's reload, so a skip that had taken effect would show as
  // level 6.
  run(1);
  EXPECT_EQ(levelPlayed(), 5);
}

TEST_F(LevelEndPanels, WithoutARewardedAdTheSkipDoesNothing) {
  playUntil(5, false);
  session().ads->simulation.rewardedAvailable = false;
  engine.advance(kFrame);
  EXPECT_EQ(widget("LevelFail/Skip")->getComponent<engine::Image>()->color().r, 0.5f);  // greyed
  tap("LevelFail/Skip");
  // Leaves time for a reload to happen, so the panel still being up shows that none was started.
  run(1);
  EXPECT_EQ(recorded("showRewardedVideo"), 0);
  EXPECT_TRUE(active("LevelFail"));
}

}  // namespace
}  // namespace jamless
