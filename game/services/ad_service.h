#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/widgets.h"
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
  float interstitialSeconds = 2;    // from showing an interstitial to its close button
  float initializationSeconds = 1;  // from init to the initialised event
  // Whether a person plays: once its countdown is over an ad then waits for a tap on its close button, and a
  // rewarded one ends as the player leaves it. Otherwise each ad closes itself when its countdown is over, a
  // rewarded one as `rewardedOutcome` says.
  bool closedByPlayer = false;
};

// The publisher's ad manager, simulated: ads are available as `simulation` says, a shown rewarded ad ends as it
// says, and every call is recorded as a publisher event of kind "ads". A shown ad covers the screen with widgets
// of its own above every other canvas: a countdown, then a close button ("AdClose"); a rewarded ad may be left
// early with its skip button ("AdSkip"). Lives as long as its engine, across scene loads, and registers itself on
// the game session.
class AdService : public engine::ComponentOf<AdService> {
 public:
  // Raised once the service is ready, after `init`.
  Multicast<> onInitialized;

  void onCreate() override;
  void onFrame() override;
  bool receive(std::string_view message) override;

  void init(const std::string& appKey);
  bool initialized() const { return initialized_; }

  // Called when a shown rewarded ad ends.
  std::function<void(RewardedAdResult)> rewardedAdResultCallback;
  bool isRewardedVideoAvailable() const { return initialized_ && simulation.rewardedAvailable; }
  // An ad that is not available, or asked for while another shows, ends at once as failed, so that a waiting flow
  // always hears back.
  void showRewardedVideo();

  // The simulated mediation refills at once, so one load keeps an interstitial ready while they are available.
  bool isInterstitialReady() const { return initialized_ && interstitialLoaded_ && simulation.interstitialAvailable; }
  void loadInterstitial();
  // Opens the interstitial's window at once; it closes as the countdown or the player says. Refused while another
  // ad shows.
  void showInterstitial();
  Multicast<> onInterstitialOpened;
  Multicast<> onInterstitialClosed;

  void loadBanner();

  // Whether an ad covers the screen.
  bool showing() const { return showing_ != Showing::None; }
  // The player's taps on the shown ad.
  void CloseAd();
  void SkipAd();

  SimulatedAds simulation;

 private:
  enum class Showing { None, Interstitial, Rewarded };

  void Record(std::string call, EventParameters parameters = {});
  void BuildOverlay();
  void Show(Showing kind, float seconds);
  void CountdownOver(int shown);
  void End(RewardedAdResult result);
  void Deliver(RewardedAdResult result);

  Showing showing_ = Showing::None;
  int shownCount_ = 0;  // tells a countdown of an ad already closed from the one showing
  double countdownEnds_ = 0;
  RewardedAdResult outcome_ = RewardedAdResult::Finished;
  engine::Ref<engine::GameObject> overlay_;
  engine::Ref<engine::Text> title_;
  engine::Ref<engine::Text> countdown_;
  engine::Ref<engine::GameObject> closeButton_;
  engine::Ref<engine::GameObject> skipButton_;

  bool initStarted_ = false;
  bool initialized_ = false;
  bool interstitialLoaded_ = false;
};

const char* NameOf(RewardedAdResult result);

}  // namespace jamless
