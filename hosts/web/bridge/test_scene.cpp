#include "test_scene.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/services/preferences.h"

namespace web {

namespace {

constexpr float kHalfLength = 10;  // the loop is a rectangle of 20 × 12 metres
constexpr float kHalfWidth = 6;
constexpr float kPerimeter = 4 * (kHalfLength + kHalfWidth);

// Position and heading (degrees about +y) at a distance along the loop, anticlockwise from the south-west corner.
std::pair<glm::vec3, float> loopPoint(float distance) {
  float d = std::fmod(distance, kPerimeter);
  if (d < 0) d += kPerimeter;
  const float side = 2 * kHalfLength, end = 2 * kHalfWidth;
  if (d < side) return {{-kHalfLength + d, 0, -kHalfWidth}, 90};
  d -= side;
  if (d < end) return {{kHalfLength, 0, -kHalfWidth + d}, 0};
  d -= end;
  if (d < side) return {{kHalfLength - d, 0, kHalfWidth}, -90};
  d -= side;
  return {{-kHalfLength, 0, kHalfWidth - d}, 180};
}

engine::GameObject& shape(engine::Engine& engine, std::string name, std::string mesh, glm::vec4 colour,
                          glm::vec3 position, glm::vec3 scale) {
  engine::GameObject& object = engine.createObject(std::move(name));
  object.transform().setPosition(position);
  object.transform().setLocalScale(scale);
  auto& drawn = object.addComponent<TestShape>();
  drawn.mesh = std::move(mesh);
  drawn.colour = colour;
  return object;
}

std::string tapsLabel(int taps) { return "Taps: " + std::to_string(taps); }

}  // namespace

void TestCar::onFrame() {
  distance += speed * engine()->time().deltaTime();
  auto [position, heading] = loopPoint(distance);
  transform().setPosition(position + glm::vec3(0, 0.35f, 0));
  transform().setEulerAngles({0, heading, 0});
}

void buildTestScene(engine::Engine& engine) {
  const glm::vec4 grass{0.55f, 0.72f, 0.45f, 1}, asphalt{0.25f, 0.26f, 0.3f, 1};
  shape(engine, "Floor", "plane", grass, {0, 0, 0}, {4, 1, 4});
  shape(engine, "Road South", "cube", asphalt, {0, 0.02f, -kHalfWidth}, {2 * kHalfLength + 2, 0.04f, 2});
  shape(engine, "Road North", "cube", asphalt, {0, 0.02f, kHalfWidth}, {2 * kHalfLength + 2, 0.04f, 2});
  shape(engine, "Road East", "cube", asphalt, {kHalfLength, 0.02f, 0}, {2, 0.04f, 2 * kHalfWidth});
  shape(engine, "Road West", "cube", asphalt, {-kHalfLength, 0.02f, 0}, {2, 0.04f, 2 * kHalfWidth});
  shape(engine, "Block", "cube", {0.85f, 0.8f, 0.7f, 1}, {0, 1, 0}, {6, 2, 4});

  const glm::vec4 paints[] = {{0.95f, 0.95f, 0.95f, 1}, {0.2f, 0.45f, 0.9f, 1}, {0.9f, 0.15f, 0.15f, 1},
                              {0.95f, 0.8f, 0.2f, 1}, {0.3f, 0.75f, 0.5f, 1}};
  int index = 0;
  for (const glm::vec4& paint : paints) {
    auto& car = shape(engine, "Car " + std::to_string(index), "car", paint, {}, {1, 1, 1});
    auto& drive = car.addComponent<TestCar>();
    drive.distance = index * kPerimeter / std::size(paints);
    ++index;
  }

  auto& camera = engine.createObject("Main Camera");
  camera.transform().setPosition({0, 22, -20});
  camera.transform().lookAt({0, 0, 0});
  camera.addComponent<TestCamera>();

  // A tap counts up in the preferences, so a reload shows that the store persists.
  auto& button = engine.createObject("Tap Button").addComponent<TestButton>();
  button.anchor = {0.5f, 0.88f};
  button.label = tapsLabel(engine.preferences().getInt(kTapsKey));
  button.onClick = [](TestButton& self) {
    auto& preferences = self.engine()->preferences();
    const int taps = preferences.getInt(kTapsKey) + 1;
    preferences.setInt(kTapsKey, taps);
    self.label = tapsLabel(taps);
  };
}

}  // namespace web
