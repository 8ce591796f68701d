/*
 * Simulates an ad service: calls are written to the publisher record under "ads", and delayed
 * results come from the engine's scheduler. The delays and the rewarded outcome are taken from
 * simulation.
 */
#include "game/services/vt_advertisement_manager.h"

#include "engine/core/engine.h"
#include "engine/services/log.h"
#include "game/services/publisher_events.h"
#include "game/session/game_session.h"

namespace jamless {

const char* NameOf(VTRewardedAdResult result) {
  switch (result) {
    case VTRewardedAdResult::Failed:
      return "Failed";
    case VTRewardedAdResult::Skipped:
      return "Skipped";
    case VTRewardedAdResult::Finished:
      return "Finished";
  }
  return "Unknown";
}

void VTAdvertisementManager::onCreate() {
  // The session's ads reference is how other code reaches this manager; a manager created later
  // takes its place.
  GameSession::Of(*engine()).ads = this;
  engine()->keepAcrossLoads(gameObject());
}

void VTAdvertisementManager::Record(std::string call, EventParameters parameters) {
  PublisherEvents::Of(*engine()).Record({"ads", std::move(call), {}, std::move(parameters)});
}

void VTAdvertisementManager::init(const std::string& appKey) {
  // The flag is set when init is called, not when it completes, so a second call during the delay
  // is ignored too.
  if (initStarted_) {
    engine()->log().line("The ad service is already started; init was ignored.");
    return;
  }
  initStarted_ = true;
  Record("init", {{"appKey", appKey}});
  engine()->after(
      *this, simulation.initializationSeconds,
      [this] {
        // Set and recorded before the listeners run, so they already find the service initialised.
        initialized_ = true;
        Record("initialized");
        OnVantorAdsSdkInitializedEvent.Invoke();
      },
      true);
}

void VTAdvertisementManager::showRewardedVideo() {
  const bool available = isRewardedVideoAvailable();
  // Fixed now and captured by value, so changing simulation during the wait does not alter this
  // result. An unavailable video reports Failed with no delay.
  const VTRewardedAdResult result = available ? simulation.rewardedOutcome : VTRewardedAdResult::Failed;
  Record("showRewardedVideo", {{"available", available ? "true" : "false"}});
  engine()->after(
      *this, available ? simulation.rewardedSeconds : 0,
      [this, result] {
        Record("rewardedResult", {{"result", NameOf(result)}});
        // Read at delivery, so the callback set at that moment gets the result.
        if (rewardedAdResultCallback) rewardedAdResultCallback(result);
      },
      true);
}

void VTAdvertisementManager::loadInterstitial() {
  Record("loadInterstitial");
  interstitialLoaded_ = true;
}

void VTAdvertisementManager::showInterstitial() {
  if (!isInterstitialReady()) {
    engine()->log().line("No interstitial is ready; nothing was shown.");
    return;
  }
  Record("showInterstitial");
}

void VTAdvertisementManager::loadBanner() { Record("loadBanner"); }

}  // namespace jamless
