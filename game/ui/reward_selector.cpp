/*
 * Runs the reward screen of a won level. A marker sweeps from side to side and the field under it
 * sets a multiplier; the player takes the plain reward or watches a rewarded ad for the multiplied
 * one. The field is read from the marker's position on every frame, so stopping the sweep also
 * fixes the choice. Both ways lead to Pay, which credits the wallet, sends diamonds to the counter
 * and reloads the scene after a delay.
 */
#include "game/ui/reward_selector.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "game/config/remote_config_manager.h"
#include "game/frame/rewarded_offer.h"
#include "game/frame/traffic_controller.h"
#include "game/levels/wallet.h"
#include "game/services/ad_policy.h"
#include "game/services/publisher_sdks.h"
#include "game/session/game_session.h"

namespace jamless {

namespace {

// Without a configuration the built-in values hold.
int RewardPerLevel(const GameSession& session) {
  return session.configuration ? session.configuration->RewardPerLevel : 250;
}
int InterLocation(const GameSession& session) {
  return session.configuration ? session.configuration->InterLocation : 1;
}

}  // namespace

// Multipliers mirror around the middle: 1, 2, 3, 2, 1. The names x4 and x5 therefore mark
// positions, not payouts. Each limit belongs to the field on its right, so exactly -67 is x3 and
// pays triple.
RewardFieldInfo RewardFieldAt(float markerX) {
  if (markerX < -200) return {RewardField::x1, "Claim x1", 1};
  if (markerX < -67) return {RewardField::x2, "Claim x2", 2};
  if (markerX < 59) return {RewardField::x3, "Claim x3", 3};
  if (markerX < 200) return {RewardField::x4, "Claim x2", 2};
  return {RewardField::x5, "Claim x1", 1};
}

void RewardSelector::onStart() {
  if (levelText) levelText->setText("LEVEL " + std::to_string(wonLevel()));
  if (nextButton) nextButton->setActive(false);
  // The name comes back through receive, so it has to match a branch there; the same holds for
  // LoadScene.
  invoke("SetNextButton", kNextButtonDelay);
  glm::vec3 start = transform().localPosition();
  // Starting at the left edge makes the endless yoyo cover the same distance on both sides of 0.
  start.x = -sweepHalfWidth;
  transform().setLocalPosition(start);
  selectorAnim_ = engine()
                      ->tweens()
                      .moveLocal(&transform(), {sweepHalfWidth, start.y, start.z}, sweepSeconds)
                      .setLoops(-1, engine::LoopType::Yoyo)
                      .setLink(*this);
}

void RewardSelector::onFrame() {
  // Kept in selected_ as well, because the payout after the ad uses this field.
  const RewardFieldInfo info = selected_ = RewardFieldAt(transform().localPosition().x);
  // The field's enum value is the label index, so the labels must be stored in the order of the
  // fields.
  for (std::size_t i = 0; i < fieldLabels.size(); ++i)
    if (fieldLabels[i])
      fieldLabels[i]->setColor(i == static_cast<std::size_t>(info.field) ? engine::Color::black : engine::Color::white);
  if (claimText) claimText->setText(info.claimText);
  if (rewardText) rewardText->setText(std::to_string(RewardMoney * info.multiplier));
  ShowRewardedAvailability(rewardButton);
}

bool RewardSelector::receive(std::string_view message) {
  if (message == "Continue") {
    Continue();
  } else if (message == "RewardContinue") {
    RewardContinue();
  } else if (message == "SetNextButton") {
    SetNextButton();
  } else if (message == "LoadScene") {
    LoadScene();
  } else {
    return false;
  }
  return true;
}

void RewardSelector::SetNextButton() {
  if (nextButtonValue) nextButtonValue->setText(std::to_string(RewardMoney));
  if (nextButton) nextButton->setActive(true);
}

void RewardSelector::Continue() {
  selectorAnim_.pause();
  engine::Engine& game = *engine();
  GameSession& session = GameSession::Of(game);
  // The value 2 moves the interstitial from the level end to this button.
  if (AdPolicy* ads = session.adPolicy; ads && InterLocation(session) == 2 && ads->isInterstitialReady(wonLevel())) {
    if (TrafficController* traffic = session.traffic) traffic->PauseGame();
    ads->showInterstitial(wonLevel());
  }
  ContinueAfterAds();
}

void RewardSelector::ContinueAfterAds() {
  // Repeated presses would otherwise credit the level again.
  if (plainPaid_) return;
  plainPaid_ = true;
  Unsubscribe();
  engine::Engine& game = *engine();
  const GameSession& session = GameSession::Of(game);
  const int amount = RewardPerLevel(session);
  AnalyticsService::Event(game, "level_completed_earned_" + std::to_string(amount), wonLevel());
  Pay(amount);
}

void RewardSelector::RewardContinue() {
  engine::Engine& game = *engine();
  AnalyticsService::Event(game, "rw_extramove_clicked", wonLevel());
  GameSession& session = GameSession::Of(game);
  AdPolicy* ads = session.adPolicy;
  // Tested after the click is recorded, so presses with no ad available are counted too.
  if (rewardedRequested_ || !ads || !ads->isRewardedAvailable()) return;
  if (TrafficController* traffic = session.traffic) traffic->PauseGame();
  // The marker must stop before the ad, or the multiplier could change between claim and payout.
  selectorAnim_.pause();
  rewardedRequested_ = true;
  // Listeners go in before the ad is shown, so a result that comes at once is not missed.
  ads->onRewardedCompleted.Add(*this, [this] { RewardContinueAfterAds(); });
  ads->onRewardedSkipped.Add(*this, [this] { RewardedSkipped(); });
  ads->onRewardedFailed.Add(*this, [this] { RewardedSkipped(); });
  ads->showRewarded();
}

void RewardSelector::RewardContinueAfterAds() {
  if (rewardedPaid_) return;
  rewardedPaid_ = true;
  engine::Engine& game = *engine();
  AnalyticsService::Event(game, "rw_extramove_completed", wonLevel());
  Unsubscribe();
  const GameSession& session = GameSession::Of(game);
  // The marker has stood still on the chosen field since the claim.
  const int amount = RewardPerLevel(session) * selected_.multiplier;
  AnalyticsService::Event(game, "rw_level_completed_earned_" + std::to_string(amount), wonLevel());
  Pay(amount);
}

void RewardSelector::RewardedSkipped() { Unsubscribe(); }

// Also called by the plain payout and before the reload, where it ends any pause even if no
// rewarded ad was requested.
void RewardSelector::Unsubscribe() {
  engine::Engine* game = engine();
  if (!game) return;
  GameSession& session = GameSession::Of(*game);
  if (AdPolicy* ads = session.adPolicy) {
    ads->onRewardedCompleted.Remove(*this);
    ads->onRewardedSkipped.Remove(*this);
    ads->onRewardedFailed.Remove(*this);
    ads->onAdClosed.Remove(*this);
  }
  if (TrafficController* traffic = session.traffic) traffic->ResumeGame();
}

// Money first: the diamonds are only a display of it.
void RewardSelector::Pay(int amount) {
  if (Wallet* wallet = GameSession::Of(*engine()).wallet) wallet->AddMoney(amount);
  // Caps only the number of diamonds; the wallet has already received the full amount.
  Animate(std::clamp(amount, 0, kMaxDiamonds), {0, 0});
  // The delay leaves time to see the diamonds fly before the scene is replaced.
  invoke("LoadScene", kReloadDelay);
}

// The diamonds scatter in a random walk to the side and fly, each at its own pace, to the money counter, which
// pops as each arrives.
void RewardSelector::Animate(int amount, glm::vec2 position) {
  if (!diamondPrefab) return;
  engine::Engine& game = *engine();
  glm::vec2 destination = position;
  if (target) {
    const auto* from = gameObject().getComponent<engine::RectTransform>();
    const auto* to = target->gameObject().getComponent<engine::RectTransform>();
    const auto* canvas = game.findFirst<engine::Canvas>();
    if (from && to && canvas) {
      const engine::Rect a = from->screenRect(game);
      const engine::Rect b = to->screenRect(game);
      // The distance between the two centres is in screen pixels, while the diamonds move in
      // canvas units: 300 pixels at a scale of 1.5 are 200 units.
      destination = (b.min() + b.size() * 0.5f - a.min() - a.size() * 0.5f) / canvas->scaleFactor(game);
    }
  }
  for (int i = 0; i < amount; ++i) {
    engine::GameObject& diamond = game.instantiate(*diamondPrefab, &transform());
    diamond.setActive(true);
    position.x += static_cast<float>(scatter_.range(-spread, spread));
    diamond.transform().setLocalPosition({position, 0});
    // The callback tests this reference before destroying, as the diamond may already be gone by
    // then.
    engine::Ref<engine::GameObject> flying(diamond);
    game.tweens()
        .moveLocal(&diamond.transform(), {destination, 0}, scatter_.range(minAnimDuration, maxAnimDuration))
        .setEase(engine::Ease::InOutBack)
        .setLink(diamond)
        .onComplete([this, flying] {
          engine::Engine& e = *engine();
          if (target) {
            // Arrivals can overlap; going back to the start first keeps one punch from building on
            // the scale left by another.
            e.tweens().rewind(*target);
            e.tweens().punchScale(target, {0.25f, 0.25f, 0.25f}, punchTime, 10, 1);
          }
          if (flying) e.destroy(*flying);
        });
  }
}

void RewardSelector::LoadScene() {
  // The callbacks point to this object, which the reload replaces, so they are removed first, and
  // the new scene does not begin paused.
  Unsubscribe();
  engine::Engine& game = *engine();
  game.loadScene(game.sceneName());
}

}  // namespace jamless
