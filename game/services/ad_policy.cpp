/*
 * Decides when an ad may show and passes the ad service's events on to the game. The settings are
 * copied on the first frame and the service is started; formats load only once the service reports
 * that it is up. From then on a countdown, advanced every frame, and the level index gate
 * interstitials, while ad windows and completed rewarded ads set that countdown back to zero.
 */
#include "game/services/ad_policy.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/log.h"
#include "game/services/publisher_sdks.h"
#include "game/session/game_session.h"

namespace jamless {

void AdPolicy::onCreate() {
  GameSession& session = GameSession::Of(*engine());
  // The first policy keeps the registration. A later one leaves before keepAcrossLoads, so only
  // the registered object outlives a scene load.
  if (session.adPolicy) {
    engine()->destroy(gameObject());
    return;
  }
  session.adPolicy = this;
  engine()->keepAcrossLoads(gameObject());
}

void AdPolicy::onStart() {
  if (GameSession::Of(*engine()).adPolicy.get() != this) return;  // a copy on its way out
  adsStartLevelIndex = settings.interstitialStartLevel;
  adsCountDown = settings.interstitialCountDown;
  bannerActive = settings.bannerActive == 1;
  bannerAllowed = bannerActive;
  // A start level of 0 only stops the loading: canShowAds(0) still turns true after the countdown,
  // and it is the service, with nothing loaded, that is not ready.
  interstitialAllowed = settings.interstitialStartLevel != 0;
  rewardedAllowed = settings.rewardedActive == 1;
  AdService* service = GameSession::Of(*engine()).ads;
  if (!service) {
    engine()->log().line("There is no ad service; no ad will show.");
    return;
  }
  // The handlers are in place before init, so no event that follows from it can be missed.
  service->rewardedAdResultCallback = [this](RewardedAdResult result) { OnRewardedResult(result); };
  service->onInitialized.Add(*this, [this] { OnServiceStarted(); });
  service->onInterstitialOpened.Add(*this, [this] { OnInterstitialWindow(true); });
  service->onInterstitialClosed.Add(*this, [this] { OnInterstitialWindow(false); });
  service->init(settings.appKey);
}

void AdPolicy::onDestroy() {
  GameSession& session = GameSession::Of(*engine());
  // A copy being removed must not clear the callback that the registered policy has set.
  if (session.adPolicy.get() != this) return;
  if (AdService* service = session.ads) service->rewardedAdResultCallback = nullptr;
}

void AdPolicy::onFrame() {
  // Once completed, the elapsed time stands still until a restart.
  if (countDownCompleted_) return;
  countDownElapsed_ += engine()->time().deltaTime();
  if (countDownElapsed_ >= adsCountDown) countDownCompleted_ = true;
}

void AdPolicy::OnServiceStarted() {
  engine()->log().line("Vantor Ad Sdk Initialized");
  initialized_ = true;
  AdService& service = *GameSession::Of(*engine()).ads;
  if (bannerAllowed && bannerActive) service.loadBanner();
  if (interstitialAllowed) service.loadInterstitial();
  if (rewardedAllowed) service.isRewardedVideoAvailable();
}

bool AdPolicy::canShowAds(int levelIndex) {
  engine::Log& log = engine()->log();
  log.line("Interstitial - Your Level = " + std::to_string(levelIndex));
  log.line("Interstitial - Timer ElapsedTime = " + std::to_string(countDownElapsed_));
  // The start index is inclusive: with 2, index 1 is refused and index 2, the third level, is the
  // first to pass.
  return levelIndex >= adsStartLevelIndex && countDownCompleted_;
}

bool AdPolicy::isInterstitialReady(int levelIndex) {
  const AdService* service = GameSession::Of(*engine()).ads;
  return canShowAds(levelIndex) && service && service->isInterstitialReady();
}

bool AdPolicy::showInterstitial(int levelIndex) {
  if (!canShowAds(levelIndex)) return false;
  AdService* service = GameSession::Of(*engine()).ads;
  if (!service || !service->isInterstitialReady()) {
    engine()->log().line("Interstitial Not Ready");
    return false;
  }
  engine()->log().line("Interstitial Showing");
  // Recorded before the service is called, because showInterstitial raises its opened event before
  // it returns, and that already restarts the countdown.
  AnalyticsService::Event(*engine(), "interstitialShow", levelIndex);
  service->showInterstitial();
  return true;
}

bool AdPolicy::isRewardedAvailable() const {
  const AdService* service = GameSession::Of(*engine()).ads;
  return service && service->isRewardedVideoAvailable();
}

void AdPolicy::showRewarded() {
  // Checked here so that a missing ad raises its own notification; the service would report it as
  // failed.
  if (!isRewardedAvailable()) {
    engine()->log().line("Rewarded Not Available");
    onRewardedNotAvailable.Invoke();
    return;
  }
  engine()->log().line("Rewarded showing");
  GameSession::Of(*engine()).ads->showRewardedVideo();
}

void AdPolicy::OnRewardedResult(RewardedAdResult result) {
  engine::Log& log = engine()->log();
  switch (result) {
    case RewardedAdResult::Failed:
      log.line("Vantor Ad Rewarded Video Failed");
      onRewardedFailed.Invoke();
      return;
    case RewardedAdResult::Skipped:
      log.line("Vantor Ad Rewarded Video Skipped");
      onRewardedSkipped.Invoke();
      return;
    case RewardedAdResult::Finished:
      log.line("Vantor Ad Rewarded Video Completed");
      // Restarted before the listeners run, so one that asks canShowAds is already refused.
      // Skipped and failed ads leave the countdown alone.
      RestartCountDown();
      onRewardedCompleted.Invoke();
      return;
  }
}

void AdPolicy::OnInterstitialWindow(bool opened) {
  engine()->log().line(opened ? "Interstitial Window opened" : "Interstitial Window closed");
  // Runs at opening and again at closing, so the full countdown is counted from the closing.
  RestartCountDown();
  (opened ? onAdOpened : onAdClosed).Invoke();
}

void AdPolicy::RestartCountDown() {
  countDownElapsed_ = 0;
  countDownCompleted_ = false;
}

}  // namespace jamless
