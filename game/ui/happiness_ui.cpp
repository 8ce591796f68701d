/*
 * Drives a level's happiness bar from the start of play to the win or loss. UpdateHappiness turns
 * car counts into a stored rate, and onFrame adds that rate to the bar only while the phase is
 * Running, so counts may arrive at any pace. The new value then moves the marker, picks the
 * flashes, triggers the extra-time offer and ends the level at 0 or 100. Extra time works by
 * leaving Running until a timer returns to it. A rewarded ad pauses the game and registers
 * callbacks, and Unsubscribe undoes both whatever the result.
 */
#include "game/ui/happiness_ui.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/services/log.h"
#include "game/building/road_drawing_tool.h"
#include "game/config/remote_config_manager.h"
#include "game/frame/traffic_controller.h"
#include "game/levels/wallet.h"
#include "game/services/ad_policy.h"
#include "game/services/publisher_sdks.h"
#include "game/session/game_session.h"

namespace jamless {

namespace {

constexpr float kBlinkStepSeconds = 0.5f;  // real time
constexpr float kPulseScale = 1.07f;
constexpr float kPulseStepSeconds = 0.5f;  // game time
constexpr int kPulseSteps = 4;
const engine::Color kRewardedReady{1, 1, 1, 1};
const engine::Color kRewardedMissing{0.5f, 0.5f, 0.5f, 1};

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (object) object->setActive(active);
}

bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }

// The configuration in force; the built-in defaults while the game has none.
const RemoteConfigManager& Settings(const GameSession& session) {
  if (session.configuration) return *session.configuration;
  // Static, because the caller receives a reference that has to outlive this call.
  static RemoteConfig none;
  static const RemoteConfigManager defaults(none);
  return defaults;
}

}  // namespace

ThresholdSet ThresholdSetOf(const RemoteConfigManager& s, int set) {
  // Any number other than 2 selects the first set.
  if (set == 2)
    return {{{s.AngerPercentage1_Set2, s.HappinessDelta1_Set2},
             {s.AngerPercentage2_Set2, s.HappinessDelta2_Set2},
             {s.AngerPercentage3_Set2, s.HappinessDelta3_Set2},
             {s.AngerPercentage4_Set2, s.HappinessDelta4_Set2},
             {s.AngerPercentage5_Set2, s.HappinessDelta5_Set2}}};
  return {{{s.AngerPercentage1_Set1, s.HappinessDelta1_Set1},
           {s.AngerPercentage2_Set1, s.HappinessDelta2_Set1},
           {s.AngerPercentage3_Set1, s.HappinessDelta3_Set1},
           {s.AngerPercentage4_Set1, s.HappinessDelta4_Set1},
           {s.AngerPercentage5_Set1, s.HappinessDelta5_Set1}}};
}

void HappinessUI::onCreate() {
  GameSession& session = GameSession::Of(*engine());
  session.happinessMeter = this;
  happinessDelta_ = 0;
  currentHappinessLevel_ = startHappiness;
  Init(1);
  if (Wallet* wallet = session.wallet) wallet->onMoneyChanged.Add(*this, [this] { UpdateRewardButtons(); });
}

void HappinessUI::onDestroy() {
  GameSession& session = GameSession::Of(*engine());
  if (Wallet* wallet = session.wallet) wallet->onMoneyChanged.Remove(*this);
  // Leaving with an ad still pending must take the callbacks to this object away and lift the
  // pause set by Reward.
  if (watchingAd_) Unsubscribe();
}

bool HappinessUI::receive(std::string_view message) {
  if (message == "AddExtraTime")
    AddExtraTime();
  else if (message == "Reward")
    Reward();
  else if (message == "CloseExtraTime")
    CloseExtraTime();
  else
    return false;
  return true;
}

void HappinessUI::Init(int set) { delta = ThresholdSetOf(Settings(GameSession::Of(*engine())), set); }

void HappinessUI::UpdateHappiness(int totalVehicles, int angryVehicles) {
  // With no car out the share is not a number (or infinite) and matches no row.
  const double share = static_cast<double>(angryVehicles) * 100.0 / static_cast<double>(totalVehicles);
  // The first row whose limit lies above the share wins, so limits have to ascend. With limits 5
  // and 10, 1 angry car of 20 gives 5, which is not below 5, and takes the second row. When no row
  // matches, the previous rate stays in force.
  for (const HappinessThreshold& row : delta) {
    if (share < row.angerPercentage) {
      happinessDelta_ = row.happinessDelta;
      return;
    }
  }
}

void HappinessUI::onFrame() {
  const GameSession& session = GameSession::Of(*engine());
  // Checked before the bar moves, so a level ended from elsewhere gets no further step.
  if (session.playerState && LevelEnded(*session.playerState)) phase_ = Phase::Ended;
  // The flag keeps the delay from being scheduled again on every later frame of play.
  if (!startScheduled_ && session.playerState == PlayerState::play) {
    startScheduled_ = true;
    engine()->after(*this, Settings(session).StartHappinessDelayTime, [this] { StartHappiness(); });
  }
  const AdPolicy* ads = session.adPolicy;
  if (Shown(extraTimeWatch) && extraTimeWatchImage && ads && ads->initialized())
    extraTimeWatchImage->setColor(ads->isRewardedAvailable() ? kRewardedReady : kRewardedMissing);
  if (phase_ == Phase::Running) UpdateHappinessUIBar();
  if (!switchedToSet2_) UpdateSetType();
}

void HappinessUI::StartHappiness() {
  // The delay can run out after the level has ended; starting only from Waiting keeps Ended final.
  if (phase_ == Phase::Waiting) phase_ = Phase::Running;
}

void HappinessUI::UpdateSetType() {
  const GameSession& session = GameSession::Of(*engine());
  switchSetTime_ += engine()->time().deltaTime();
  const RoadDrawingTool* tool = session.roadDrawingTool;
  // Time alone does not switch the set: the player must also have made at least one road move. The
  // time counts from the meter's first frame, not from the start of the bar.
  if (switchSetTime_ > Settings(session).SwitchHappinessDelayTime && tool && tool->moveCount() > 0) {
    // Replaces the rows only; the current rate lasts until the next UpdateHappiness.
    Init(2);
    switchedToSet2_ = true;
  }
}

void HappinessUI::UpdateHappinessUIBar() {
  float& x = currentHappinessLevel_;
  // At speed 0.1 a rate of 6 adds 0.6 points a second. The clamp makes both ends exact, which the
  // end test below relies on.
  x = std::clamp(x + speed * static_cast<float>(happinessDelta_) * engine()->time().deltaTime(), 0.0f, 100.0f);
  if (marker) {
    glm::vec3 at = marker->localPosition();
    // Maps 0 to 100 onto the range: with -220 to 220, a bar at 75 puts the marker at -220 + 75 *
    // 440 * 0.01 = 110.
    at.x = barPositionRange.x + x * (barPositionRange.y - barPositionRange.x) * 0.01f;
    marker->setLocalPosition(at);
  }
  RedBar(x);
  GreenBar(x);
  if (x > 0 && x < 100) return;
  // Read before the raise, which moves the shared level number on after a win.
  const int played = levelNumber.Value();
  // Set here and not left to the raised state, so the bar also stops when no channel is assigned.
  phase_ = Phase::Ended;
  if (gameStateChannel)
    RaiseLevelEnd(*engine(), *gameStateChannel, x >= 100 ? GameState::LevelComplete : GameState::LevelFail);
  engine()->after(*this, kInterstitialDelay, [this, played] { Ads(played); });
}

// Runs on every frame of a running bar; the guards in PlayBlink and PlayShake turn that into
// effects that follow one another. The early return leaves 5 to 18 and 22 to 35 quiet, so the
// offer is made between 18 and 20: 19 passes the return and reaches the second branch.
void HappinessUI::RedBar(float x) {
  if (x <= 0 || (x >= 5 && x < 18) || (x >= 22 && x < 35)) return;
  if (x < 5) {
    PlayBlink(blinkRed);
    PlayShake();
  } else if (x < 20) {
    OfferExtraTime();
  } else if (x < 22) {
    PlayShake();
    PlayBlink(blinkRed);
  } else if (x < 40) {
    PlayBlink(blinkRed);
  } else if (x < 50) {
    SetActive(extraTimeBuy, false);
    // Disarmed only by a blink that plays, so a warning is not lost behind a green blink.
    if ((firstBandBlink_ || direction_) && PlayBlink(blinkRed)) firstBandBlink_ = direction_ = false;
  } else {
    direction_ = true;  // so a bar that falls back into the 40-50 band warns again
  }
}

// Overlaps RedBar between 40 and 50. RedBar is called first, so an armed red warning gets the idle
// overlay ahead of green.
void HappinessUI::GreenBar(float x) {
  if (x >= 100 || x <= 40) return;
  PlayBlink(blinkGreen);
  // Up to 95 the offer is armed again, so a bar that climbs to 41 and sinks back to 19 brings it
  // up once more.
  if (x > 95)
    PlayShake();
  else
    extraTimeArmed_ = true;
}

// On at 0, off at 0.5, on at 1 and off at 1.5 s. Each step copies the overlay reference, since the
// argument itself may be gone by then.
bool HappinessUI::PlayBlink(const engine::Ref<engine::GameObject>& overlay) {
  if (!blinkIdle_) return false;
  blinkIdle_ = false;
  SetActive(overlay, true);
  engine::Engine& game = *engine();
  game.after(
      *this, kBlinkStepSeconds,
      [this, overlay, &game] {
        SetActive(overlay, false);
        game.after(
            *this, kBlinkStepSeconds,
            [this, overlay, &game] {
              SetActive(overlay, true);
              game.after(
                  *this, kBlinkStepSeconds,
                  [this, overlay] {
                    SetActive(overlay, false);
                    blinkIdle_ = true;
                  },
                  true);
            },
            true);
      },
      true);
  return true;
}

// Two out-and-back pairs last 4 * 0.5 = 2 s. The step count must stay even, or the yoyo would end
// at the enlarged scale.
void HappinessUI::PlayShake() {
  if (pulsing_) return;
  pulsing_ = true;
  if (pulsed)
    engine()
        ->tweens()
        .scale(pulsed, glm::vec3(kPulseScale), kPulseStepSeconds)
        .setEase(engine::Ease::Linear)
        .setLoops(kPulseSteps, engine::LoopType::Yoyo)
        .setLink(*this);
  engine()->after(*this, kPulseStepSeconds * kPulseSteps, [this] { pulsing_ = false; });
}

int HappinessUI::extraTimeCost() const { return Settings(GameSession::Of(*engine())).ExtraTimeCost; }

bool HappinessUI::offerShown() const { return Shown(extraTimeBuy) || Shown(extraTimeWatch); }

void HappinessUI::ShowOffer(bool buy, bool watch) {
  if (buy && extraTimePrice) extraTimePrice->setText(std::to_string(extraTimeCost()));
  SetActive(extraTimeBuy, buy);
  SetActive(extraTimeWatch, watch);
  SetActive(extraTimeClose, buy || watch);
}

void HappinessUI::OfferExtraTime() {
  if (!extraTimeArmed_) return;
  // Used up even if nothing is shown, as on level 1, so the offer is tried once per arming and not
  // on each frame.
  extraTimeArmed_ = false;
  if (levelNumber.Value() >= 2) ShowAvailableWay();
}

void HappinessUI::UpdateRewardButtons() {
  if (offerShown()) ShowAvailableWay();
}

// Money when the balance covers the price, else a rewarded ad when one is available, else the buttons stay.
void HappinessUI::ShowAvailableWay() {
  const GameSession& session = GameSession::Of(*engine());
  const Wallet* wallet = session.wallet;
  const AdPolicy* ads = session.adPolicy;
  if (wallet && wallet->HasAtLeast(extraTimeCost()))
    ShowOffer(true, false);
  else if (ads && ads->isRewardedAvailable())
    ShowOffer(false, true);
}

void HappinessUI::CloseExtraTime() { ShowOffer(false, false); }

void HappinessUI::StartExtraTime() {
  phase_ = Phase::ExtraTime;
  extraTimeArmed_ = false;
  engine()->after(*this, kExtraTimeSeconds, [this] { FinishedExtraTime(); });
}

void HappinessUI::FinishedExtraTime() {
  PlayShake();
  // The level may have ended during the hold, and Ended must not turn back into Running.
  if (phase_ == Phase::ExtraTime) phase_ = Phase::Running;
}

void HappinessUI::AddExtraTime() {
  Wallet* wallet = GameSession::Of(*engine()).wallet;
  const int cost = extraTimeCost();
  // Outside Running nothing is bought, so a second press during extra time costs nothing.
  if (phase_ != Phase::Running || !wallet || !wallet->CanAfford(cost)) return;
  StartExtraTime();
  // Hidden before the money goes, because a money change runs UpdateRewardButtons: 600 less 250
  // still covers a price of 250 and would bring the button back.
  SetActive(extraTimeBuy, false);
  SetActive(extraTimeClose, Shown(extraTimeWatch));
  AnalyticsService::Event(*engine(), "Spend_ExtraTime_" + std::to_string(cost), levelNumber.Value());
  wallet->RemoveMoney(cost);
}

void HappinessUI::Reward() {
  AdPolicy* ads = GameSession::Of(*engine()).adPolicy;
  if (phase_ != Phase::Running || watchingAd_ || !ads || !ads->isRewardedAvailable()) return;
  watchingAd_ = true;
  if (TrafficController* traffic = GameSession::Of(*engine()).traffic) traffic->PauseGame();
  // Registered before the ad starts, so that even an immediate result finds its listener.
  ads->onRewardedCompleted.Add(*this, [this] { RewardContinueAfterAds(); });
  ads->onRewardedSkipped.Add(*this, [this] { Unsubscribe(); });
  ads->onRewardedFailed.Add(*this, [this] { Unsubscribe(); });
  ads->showRewarded();
}

void HappinessUI::RewardContinueAfterAds() {
  // The phase is tested again, as the level may have ended while the ad ran; the game is resumed
  // either way.
  if (phase_ == Phase::Running) {
    StartExtraTime();
    ShowOffer(false, false);
    AnalyticsService::Event(*engine(), "Reward_ExtraTime", levelNumber.Value());
  }
  Unsubscribe();
}

void HappinessUI::Unsubscribe() {
  GameSession& session = GameSession::Of(*engine());
  if (AdPolicy* ads = session.adPolicy) {
    ads->onRewardedCompleted.Remove(*this);
    ads->onRewardedSkipped.Remove(*this);
    ads->onRewardedFailed.Remove(*this);
  }
  watchingAd_ = false;
  if (TrafficController* traffic = session.traffic) traffic->ResumeGame();
}

void HappinessUI::Ads(int levelNumberPlayed) {
  const GameSession& session = GameSession::Of(*engine());
  AdPolicy* ads = session.adPolicy;
  // Only the value 1 places the interstitial here, after the level end; RewardSelector acts on 2.
  if (Settings(session).InterLocation != 1 || !ads) return;
  if (ads->isInterstitialReady(levelNumberPlayed - 1)) ads->showInterstitial(levelNumberPlayed - 1);
}

}  // namespace jamless
