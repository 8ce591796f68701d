#include "game/services/ad_service.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/services/log.h"
#include "engine/ui/layout.h"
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
  return "Unknown";
}

namespace {

// Above every canvas of the game.
constexpr int kOverlaySortOrder = 1000;

}  // namespace

void AdService::onCreate() {
  GameSession::Of(*engine()).ads = this;
  engine()->keepAcrossLoads(gameObject());
  BuildOverlay();
}

void AdService::BuildOverlay() {
  engine::GameObject& overlay = gameObject().createChild("AdOverlay");
  overlay.addComponent<engine::Canvas>().setSortOrder(kOverlaySortOrder);
  // The backdrop takes every touch, so that nothing under the ad is tapped through it.
  engine::GameObject& backdrop = overlay.createChild("Backdrop");
  engine::place(backdrop, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  backdrop.addComponent<engine::Image>().setColor({0.02f, 0.02f, 0.05f, 1});
  title_ = &engine::addLabel(backdrop, "Title", "", {0.5f, 0.6f}, {0, 0}, {900, 160}, 72);
  countdown_ = &engine::addLabel(backdrop, "Countdown", "", {0.5f, 0.5f}, {0, 0}, {900, 140}, 64);
  const engine::Color grey{0.3f, 0.3f, 0.35f, 1};
  engine::Button& skip = engine::addButton(backdrop, "AdSkip", "SKIP", {0.5f, 0.2f}, {-230, 0}, {380, 170}, grey);
  skip.onClick().addPersistent(*this, "SkipAd");
  skipButton_ = &skip.gameObject();
  engine::Button& close =
      engine::addButton(backdrop, "AdClose", "CLOSE", {0.5f, 0.2f}, {230, 0}, {380, 170}, {0.15f, 0.55f, 0.25f, 1});
  close.onClick().addPersistent(*this, "CloseAd");
  closeButton_ = &close.gameObject();
  overlay.setActive(false);
  overlay_ = &overlay;
}

void AdService::onFrame() {
  if (!showing() || !countdown_) return;
  const double left = countdownEnds_ - engine()->time().unscaledTime();
  countdown_->setText(left > 0 ? std::to_string(static_cast<int>(std::ceil(left))) + " s" : "");
}

bool AdService::receive(std::string_view message) {
  if (message == "CloseAd") {
    CloseAd();
  } else if (message == "SkipAd") {
    SkipAd();
  } else {
    return false;
  }
  return true;
}

void AdService::Record(std::string call, EventParameters parameters) {
  PublisherEvents::Of(*engine()).Record({"ads", std::move(call), {}, std::move(parameters)});
}

void AdService::init(const std::string& appKey) {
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
        initialized_ = true;
        Record("initialized");
        onInitialized.Invoke();
      },
      true);
}

void AdService::showRewardedVideo() {
  const bool available = isRewardedVideoAvailable() && !showing();
  Record("showRewardedVideo", {{"available", available ? "true" : "false"}});
  if (!available) {
    engine()->after(
        *this, 0, [this] { Deliver(RewardedAdResult::Failed); }, true);
    return;
  }
  outcome_ = simulation.rewardedOutcome;
  Show(Showing::Rewarded, simulation.rewardedSeconds);
}

void AdService::Deliver(RewardedAdResult result) {
  Record("rewardedResult", {{"result", NameOf(result)}});
  if (rewardedAdResultCallback) rewardedAdResultCallback(result);
}

void AdService::Show(Showing kind, float seconds) {
  showing_ = kind;
  const int shown = ++shownCount_;
  countdownEnds_ = engine()->time().unscaledTime() + seconds;
  if (overlay_) overlay_->setActive(true);
  if (title_) title_->setText(kind == Showing::Rewarded ? "REWARDED AD" : "AD");
  if (closeButton_) closeButton_->setActive(false);
  if (skipButton_) skipButton_->setActive(kind == Showing::Rewarded);
  onFrame();
  if (kind == Showing::Interstitial) onInterstitialOpened.Invoke();
  engine()->after(
      *this, seconds, [this, shown] { CountdownOver(shown); }, true);
}

void AdService::CountdownOver(int shown) {
  if (shown != shownCount_ || !showing()) return;
  if (!simulation.closedByPlayer) {
    End(outcome_);
    return;
  }
  if (closeButton_) closeButton_->setActive(true);
  if (title_ && showing_ == Showing::Rewarded) title_->setText("REWARD EARNED");
}

void AdService::CloseAd() {
  if (showing() && closeButton_ && closeButton_->activeSelf()) End(RewardedAdResult::Finished);
}

void AdService::SkipAd() {
  if (showing_ == Showing::Rewarded) End(RewardedAdResult::Skipped);
}

void AdService::End(RewardedAdResult result) {
  const Showing kind = showing_;
  showing_ = Showing::None;
  if (overlay_) overlay_->setActive(false);
  if (kind == Showing::Rewarded) {
    Deliver(result);
  } else {
    Record("interstitialClosed");
    onInterstitialClosed.Invoke();
  }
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
  if (showing()) {
    engine()->log().line("An ad is already showing; the interstitial was not shown.");
    return;
  }
  Record("showInterstitial");
  Show(Showing::Interstitial, simulation.interstitialSeconds);
}

void AdService::loadBanner() { Record("loadBanner"); }

}  // namespace jamless
