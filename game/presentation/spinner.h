#pragma once
#include "engine/core/component.h"

namespace jamless {

// Turns the object about one of its own axes at a steady rate of game time, so it stands still while the game does.
class Spinner : public engine::ComponentOf<Spinner> {
 public:
  enum class Axis { X, Y, Z };

  // An axis other than the three leaves the object as it is.
  void onFrame() override;

  Axis axis = Axis::Y;
  float degreesPerSecond = 90;
};

}  // namespace jamless
