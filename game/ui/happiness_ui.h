#pragma once
#include <array>
#include <glm/glm.hpp>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/widgets.h"
#include "game/frame/happiness_meter.h"
#include "game/frame/state_channel.h"
#include "game/session/shared_variable.h"

namespace jamless {

class RemoteConfigManager;

// One row of a threshold set: while the share of angry cars is below `angerPercentage` (and not below the rows
// before), the bar moves at `happinessDelta` times the meter's speed.
struct HappinessThreshold {
  int angerPercentage = 0;
  int happinessDelta = 0;
};
using ThresholdSet = std::array<HappinessThreshold, 5>;

// Threshold set 1 or 2 of the remote settings.
ThresholdSet ThresholdSetOf(const RemoteConfigManager& settings, int set);

// The level's happiness meter: the score and the clock of a level. It turns the share of angry cars into a rate
// through the threshold set in force, moves the bar and flashes it in its colour bands, ends the level at 100
// (won) or 0 (lost), and when the bar runs low offers 15 s in which it stands still, for money or a rewarded ad.
class HappinessUI : public engine::ComponentOf<HappinessUI, HappinessMeter> {
 public:
  // Waiting → Running after the start delay; Running ⇄ ExtraTime; Running → Ended at 100 or 0.
  enum class Phase { Waiting, Running, ExtraTime, Ended };

  static constexpr float kExtraTimeSeconds = 15;
  static constexpr float kInterstitialDelay = 0.7f;

  void onCreate() override;
  void onDestroy() override;
  void onFrame() override;
  bool receive(std::string_view message) override;

  void UpdateHappiness(int totalVehicles, int angryVehicles) override;
  float happiness() const override { return currentHappinessLevel_; }
  Phase phase() const { return phase_; }
  int rate() const { return happinessDelta_; }
  bool secondSetInForce() const { return switchedToSet2_; }

  // The offer's buttons: buy with money, watch a rewarded ad, close.
  void AddExtraTime();
  void Reward();
  void CloseExtraTime();
  // Shows the cheaper way to extra time again after a change of money, while the offer is up.
  void UpdateRewardButtons();

  GameStateChannel* gameStateChannel = nullptr;
  SharedValue<int> levelNumber;  // the player's 1-based level number
  float speed = 0.1f;            // bar points a second per unit of rate
  float startHappiness = 50;
  ThresholdSet delta;
  glm::vec2 barPositionRange{-220, 220};  // the marker's local x at 0 and at 100

  // Widgets, any of which may be missing.
  engine::Ref<engine::Transform> marker;
  engine::Ref<engine::Transform> pulsed;  // the bar as a whole
  engine::Ref<engine::GameObject> blinkRed;
  engine::Ref<engine::GameObject> blinkGreen;
  engine::Ref<engine::GameObject> extraTimeBuy;
  engine::Ref<engine::Text> extraTimePrice;
  engine::Ref<engine::GameObject> extraTimeWatch;
  engine::Ref<engine::Image> extraTimeWatchImage;
  engine::Ref<engine::GameObject> extraTimeClose;

 private:
  void StartHappiness();
  void Init(int set);
  void UpdateSetType();
  void UpdateHappinessUIBar();
  void RedBar(float x);
  void GreenBar(float x);
  // Whether the blink started: one of either colour runs at a time.
  bool PlayBlink(const engine::Ref<engine::GameObject>& overlay);
  void PlayShake();
  void OfferExtraTime();
  void ShowAvailableWay();
  void StartExtraTime();
  void FinishedExtraTime();
  void RewardContinueAfterAds();
  void Unsubscribe();
  void Ads(int levelNumberPlayed);
  void ShowOffer(bool buy, bool watch);
  bool offerShown() const;
  int extraTimeCost() const;

  Phase phase_ = Phase::Waiting;
  int happinessDelta_ = 0;
  float currentHappinessLevel_ = 50;
  float switchSetTime_ = 0;
  bool startScheduled_ = false;
  bool switchedToSet2_ = false;
  bool blinkIdle_ = true;  // one blink of either colour at a time
  bool pulsing_ = false;
  bool firstBandBlink_ = true;  // the 40-50 band's red blink has not yet played
  bool direction_ = false;      // the bar has been at 50 or above since that blink: re-arms it
  bool extraTimeArmed_ = true;
  bool watchingAd_ = false;
};

}  // namespace jamless
