#pragma once
#include "engine/core/component.h"

namespace jamless {

// What the traffic controller needs of the level's happiness meter: the car counts, every frame. The meter's
// component derives from this (through engine::ComponentOf<Meter, HappinessMeter>) and registers itself on the
// game session when it is created; while there is none the hand-over is skipped.
class HappinessMeter : public engine::Component {
 public:
  virtual void UpdateHappiness(int totalVehicles, int angryVehicles) = 0;
  // The bar, 0 to 100: the level is won at 100 and lost at 0.
  virtual float happiness() const = 0;
};

}  // namespace jamless
