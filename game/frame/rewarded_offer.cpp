/*
 * Recolours a button from the ad policy found through the game session; it keeps no state, so
 * callers can repeat it every frame.
 */
#include "game/frame/rewarded_offer.h"

#include "game/services/ad_policy.h"
#include "game/session/game_session.h"

namespace jamless {

void ShowRewardedAvailability(engine::Image* button) {
  if (!button || !button->isActiveAndEnabled()) return;
  const AdPolicy* ads = GameSession::Of(*button->engine()).adPolicy;
  if (ads && ads->initialized())
    button->setColor(ads->isRewardedAvailable() ? engine::Color::white : engine::Color{0.5f, 0.5f, 0.5f, 1});
}

}  // namespace jamless
