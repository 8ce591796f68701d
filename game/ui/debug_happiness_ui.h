#pragma once
#include <string_view>

#include "engine/core/component.h"
#include "engine/ui/widgets.h"

namespace jamless {

// A debug panel that hands the happiness meter made-up counts: 100 cars, of which its buttons make more or fewer
// angry. Not part of the game scene; a developer adds it to try the thresholds.
class DebugHappinessUI : public engine::ComponentOf<DebugHappinessUI> {
 public:
  // Angry cars from 0 to 100, then the meter's rate for them.
  void UpdateAnger(int change);
  // "MoreAnger" and "LessAnger" change the angry cars by 10, for buttons.
  bool receive(std::string_view message) override;

  int totalCars = 100;
  int angryCars = 0;
  engine::Ref<engine::Text> angerPercentage;  // the angry share in whole percent
};

}  // namespace jamless
