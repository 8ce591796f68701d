/*
 * Plays the part of an ad network with a few flags and timers. Starting, a rewarded result and the
 * closing of an interstitial each arrive later through the engine's timer, and the steps are
 * recorded as publisher events before listeners hear of them. Nothing counts as available until
 * the start delay has passed.
 */
#include "game/services/ad_service.h"

#include "engine/core/engine.h"
#include "engine/services/log.h"
#include "game/services/publisher_events.h"
#include "game/session/game_session.h"

namespace jamless {

const char* NameOf(RewardedAdResult result) {
  switch (result) {
    case RewardedAdResult::Failed:
      return "Failed";
    case RewardedAdResult::Skipped:
      return "Skipped";
    case RewardedAdResult::Finished:
      return "Finished";
  }
  // Reached only by a value outside the enumerators, which the enum's fixed underlying type can
  // hold.
  return "Unknown";
}

void AdService::onCreate() {
  GameSession::Of(*engine()).ads = this;
  engine()->keepAcrossLoads(gameObject());
}

void AdService::Record(std::string call, EventParameters parameters) {
  PublisherEvents::Of(*engine()).Record({"ads", std::move(call), {}, std::move(parameters)});
}

void AdService::init(const std::string& appKey) {
  // Tests the started flag, not the initialized one, so a second call during the delay is ignored
  // too and the event is raised once.
  if (initStarted_) {
    engine()->log().line("The ad service is already started; init was ignored.");
    return;
  }
  initStarted_ = true;
  // The key itself stays out of the record, which hosts print and keep.
  Record("init", {{"appKey", appKey.empty() ? "none" : "given"}});
  engine()->after(
      *this, simulation.initializationSeconds,
      [this] {
        // Set before the event, since listeners may ask for availability or show an ad from within
        // it.
        initialized_ = true;
        Record("initialized");
        onInitialized.Invoke();
      },
      true);
}

void AdService::showRewardedVideo() {
  const bool available = isRewardedVideoAvailable();
  // The outcome is fixed at the call; changing the simulation while the ad runs has no effect on
  // it.
  const RewardedAdResult result = available ? simulation.rewardedOutcome : RewardedAdResult::Failed;
  Record("showRewardedVideo", {{"available", available ? "true" : "false"}});
  engine()->after(
      *this, available ? simulation.rewardedSeconds : 0,
      [this, result] {
        Record("rewardedResult", {{"result", NameOf(result)}});
        // Looked up when the ad ends, as the policy may have cleared the callback in the meantime.
        if (rewardedAdResultCallback) rewardedAdResultCallback(result);
      },
      true);
}

void AdService::loadInterstitial() {
  Record("loadInterstitial");
  interstitialLoaded_ = true;
}

void AdService::showInterstitial() {
  if (!isInterstitialReady()) {
    engine()->log().line("No interstitial is ready; nothing was shown.");
    return;
  }
  Record("showInterstitial");
  // Listeners hear of the opening before this call returns and before the closing is scheduled.
  onInterstitialOpened.Invoke();
  engine()->after(
      *this, simulation.interstitialSeconds,
      [this] {
        Record("interstitialClosed");
        onInterstitialClosed.Invoke();
      },
      true);
}

void AdService::loadBanner() { Record("loadBanner"); }

}  // namespace jamless
