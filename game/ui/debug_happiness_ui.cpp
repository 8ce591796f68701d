/*
 * Turns button messages into a clamped count of angry cars, then passes it to a text and the
 * session's happiness meter, where present.
 */
#include "game/ui/debug_happiness_ui.h"

#include <algorithm>
#include <string>

#include "game/frame/happiness_meter.h"
#include "game/session/game_session.h"

namespace jamless {

namespace {
constexpr int kStep = 10;
}

void DebugHappinessUI::UpdateAnger(int change) {
  angryCars = std::clamp(angryCars + change, 0, 100);
  // Whole division rounds down: 10 of 30 cars shows 33. No cars shows 0 instead of dividing by
  // zero.
  if (angerPercentage) angerPercentage->setText(std::to_string(totalCars == 0 ? 0 : angryCars * 100 / totalCars));
  if (HappinessMeter* meter = GameSession::Of(*engine()).happinessMeter) meter->UpdateHappiness(totalCars, angryCars);
}

bool DebugHappinessUI::receive(std::string_view message) {
  if (message == "MoreAnger")
    UpdateAnger(kStep);
  else if (message == "LessAnger")
    UpdateAnger(-kStep);
  else
    return false;
  return true;
}

}  // namespace jamless
