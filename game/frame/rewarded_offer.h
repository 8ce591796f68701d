#pragma once
#include "engine/ui/widgets.h"

namespace jamless {

// Tints a shown watch-an-ad button white while a rewarded ad is available and grey while not; until the ad policy
// has started it stays as it is.
void ShowRewardedAvailability(engine::Image* button);

}  // namespace jamless
