#pragma once
// A stand-in scene for the web host until the game's own scenes exist: a floor, a loop of
// road, cars driving round it and one button. Its components stand in for the engine's
// drawables and widgets, which are being written; the game scene replaces all of this.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {
class Engine;
}

namespace web {

struct TestShape final : engine::ComponentOf<TestShape> {
  std::string mesh = "cube";
  glm::vec4 colour{1.0f};
};

struct TestCamera final : engine::ComponentOf<TestCamera> {
  float fieldOfViewDegrees = 50.0f;
};

// A button placed by its centre, as a fraction of the safe area, and its size in CSS pixels.
struct TestButton final : engine::ComponentOf<TestButton> {
  std::string label;
  glm::vec2 anchor{0.5f};
  glm::vec2 size{160.0f, 48.0f};
  std::function<void(TestButton&)> onClick;
  void click() {
    if (onClick) onClick(*this);
  }
};

// Drives its object round the road loop at a steady speed.
struct TestCar final : engine::ComponentOf<TestCar> {
  float distance = 0;  // along the loop, in metres
  float speed = 4;
  void onFrame() override;
};

inline constexpr const char* kTapsKey = "test.taps";

void buildTestScene(engine::Engine& engine);

}  // namespace web
