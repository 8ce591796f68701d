#pragma once
// The web host's own scene until the game's scenes are linked in: a floor, a loop of road, cars
// driving round it and a button, built from the engine's renderers, camera and widgets.
#include "engine/core/component.h"

namespace engine {
class Engine;
}

namespace web {

// Drives its object round the road loop at a steady speed.
struct TestCar final : engine::ComponentOf<TestCar> {
  float distance = 0;  // along the loop, in metres
  float speed = 4;
  void onFrame() override;
};

inline constexpr const char* kTapsKey = "test.taps";

void buildTestScene(engine::Engine& engine);

}  // namespace web
