#pragma once
#include <string>

#include "engine/core/component.h"
#include "game/services/ad_service.h"
#include "game/session/multicast.h"

namespace jamless {

// The remote settings the policy follows.
struct AdSettings {
  int interstitialStartLevel = 2;  // 0 also switches interstitials off
  float interstitialCountDown = 30;
  int bannerActive = 0;
  int rewardedActive = 1;
  std::string appKey;  // configuration, never built in; the simulated service needs none
};

// The game's own rules over the ad service: interstitials only from a first level index on and at least a
// countdown of game time apart, and a rewarded ad's single result turned into notifications that the reward flows
// subscribe to. Lives for the whole process and registers itself on the game session; a later copy removes
// itself. Level indices are the level number - 1.
class AdPolicy : public engine::ComponentOf<AdPolicy> {
 public:
  void onCreate() override;
  // Takes the format switches, the first level index and the countdown from `settings` and starts the ad service
  // with their application key.
  void onStart() override;
  void onDestroy() override;
  void onFrame() override;

  AdSettings settings;  // set before the policy's first frame

  // The ad service has reported that it started.
  bool initialized() const { return initialized_; }

  bool canShowAds(int levelIndex);
  bool isInterstitialReady(int levelIndex);
  // Whether an interstitial was shown. Showing one leaves the countdown as it is until its window opens.
  bool showInterstitial(int levelIndex);

  bool isRewardedAvailable() const;
  // The result comes through one of the rewarded notifications; with none available, onRewardedNotAvailable at once.
  void showRewarded();

  Multicast<> onRewardedCompleted;
  Multicast<> onRewardedSkipped;
  Multicast<> onRewardedFailed;
  Multicast<> onRewardedNotAvailable;
  Multicast<> onAdOpened;
  Multicast<> onAdClosed;

  bool bannerAllowed = true;
  bool interstitialAllowed = true;
  bool rewardedAllowed = true;
  bool bannerActive = false;  // the remote setting, which the banner load asks for as well
  int adsStartLevelIndex = 2;
  float adsCountDown = 30;  // seconds of game time between ad occasions

  float countDownElapsed() const { return countDownElapsed_; }
  bool countDownCompleted() const { return countDownCompleted_; }

 private:
  void OnServiceStarted();
  void OnRewardedResult(RewardedAdResult result);
  void OnInterstitialWindow(bool opened);
  void RestartCountDown();

  bool initialized_ = false;
  float countDownElapsed_ = 0;
  bool countDownCompleted_ = false;
};

}  // namespace jamless
