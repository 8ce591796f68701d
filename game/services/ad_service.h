#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "game/services/publisher_events.h"
#include "game/session/multicast.h"

namespace jamless {

enum class RewardedAdResult : std::int32_t { Failed = 0, Skipped = 1, Finished = 2 };

// How the simulated ad service behaves; tests and hosts set it. Its delays are real time, since the game runs
// almost frozen while a rewarded ad shows.
struct SimulatedAds {
  bool rewardedAvailable = true;
  bool interstitialAvailable = true;
  RewardedAdResult rewardedOutcome = RewardedAdResult::Finished;
  float rewardedSeconds = 2;        // from showing a rewarded ad to its result
  float initializationSeconds = 1;  // from init to the initialised event
  float interstitialSeconds = 2;    // from an interstitial's window opening to its closing
};

// The publisher's ad manager, simulated: ads are available as `simulation` says, a shown rewarded ad ends as it
// says, and every call is recorded as a publisher event of kind "ads". Lives as long as its engine, across scene
// loads, and registers itself on the game session.
class AdService : public engine::ComponentOf<AdService> {
 public:
  // Raised once the service is ready, after `init`.
  Multicast<> onInitialized;

  void onCreate() override;

  void init(const std::string& appKey);
  bool initialized() const { return initialized_; }

  // Called when a shown rewarded ad ends.
  std::function<void(RewardedAdResult)> rewardedAdResultCallback;
  bool isRewardedVideoAvailable() const { return initialized_ && simulation.rewardedAvailable; }
  // An ad that is not available ends at once as failed, so that a waiting flow always hears back.
  void showRewardedVideo();

  // The simulated mediation refills at once, so one load keeps an interstitial ready while they are available.
  bool isInterstitialReady() const { return initialized_ && interstitialLoaded_ && simulation.interstitialAvailable; }
  void loadInterstitial();
  // Opens the interstitial's window at once and closes it after its time.
  void showInterstitial();
  Multicast<> onInterstitialOpened;
  Multicast<> onInterstitialClosed;

  void loadBanner();

  SimulatedAds simulation;

 private:
  void Record(std::string call, EventParameters parameters = {});

  bool initStarted_ = false;
  bool initialized_ = false;
  bool interstitialLoaded_ = false;
};

const char* NameOf(RewardedAdResult result);

}  // namespace jamless
