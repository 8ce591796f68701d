/*
 * Builds a small scene in code and keeps it moving. buildTestScene lays out floor, roads, block,
 * cars and camera, then adds a button that counts taps. Each car stores only a distance, which
 * TestCar::onFrame advances and loopPoint turns into a position and heading, so the loop constants
 * govern both the road pieces and the driving. The tap count lives in the engine's preferences,
 * from which the label is filled at the start and after each tap.
 */
#include "test_scene.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/services/preferences.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace web {

namespace {

using engine::Color;

constexpr float kHalfLength = 10;  // the loop is a rectangle of 20 × 12 metres
constexpr float kHalfWidth = 6;
// Twice the sum of the full sides, 2 × (20 + 12) = 64, written with the halves.
constexpr float kPerimeter = 4 * (kHalfLength + kHalfWidth);

// Position and heading (degrees about +y) at a distance along the loop, anticlockwise from the south-west corner.
std::pair<glm::vec3, float> loopPoint(float distance) {
  // fmod keeps the sign of its argument, so a negative distance needs one more lap added: -5
  // becomes 59, while 70 becomes 6.
  float d = std::fmod(distance, kPerimeter);
  if (d < 0) d += kPerimeter;
  const float side = 2 * kHalfLength, end = 2 * kHalfWidth;
  // Each step takes off the side already passed. A distance of 40 leaves 20 after the south side
  // and 8 after the east one, which is (2, 0, 6) heading -90 on the north side. A corner belongs
  // to the side that starts there, so the heading changes at once.
  if (d < side) return {{-kHalfLength + d, 0, -kHalfWidth}, 90};
  d -= side;
  if (d < end) return {{kHalfLength, 0, -kHalfWidth + d}, 0};
  d -= end;
  if (d < side) return {{kHalfLength - d, 0, kHalfWidth}, -90};
  d -= side;
  return {{-kHalfLength, 0, kHalfWidth - d}, 180};
}

engine::GameObject& shape(engine::Engine& engine, std::string name, std::string mesh, Color colour,
                          glm::vec3 position, glm::vec3 scale) {
  // The name serves the object first and is moved into the material last; creating the object
  // after that move would use a moved-from string.
  engine::GameObject& object = engine.createObject(name);
  object.transform().setPosition(position);
  object.transform().setLocalScale(scale);
  object.addComponent<engine::MeshRenderer>(std::move(mesh), engine::makeMaterial(std::move(name), colour));
  return object;
}

std::string tapsLabel(int taps) { return "Taps: " + std::to_string(taps); }

// A button near the bottom of the safe area whose taps count up in the preferences, so a reload
// shows that the store persists.
void addTapButton(engine::Engine& engine) {
  auto& canvas = engine.createObject("Canvas").addComponent<engine::Canvas>();
  canvas.setReferenceResolution({1080, 1920});

  engine::GameObject& object = canvas.gameObject().createChild("Tap Button");
  auto& layout = object.addComponent<engine::RectTransform>();
  layout.setAnchors({0.5f, 0.1f}, {0.5f, 0.1f});
  layout.setSizeDelta({480, 140});
  object.addComponent<engine::Image>().setColor({1, 0.81f, 0.25f, 1});
  auto& button = object.addComponent<engine::Button>();

  engine::GameObject& labelObject = object.createChild("Label");
  labelObject.addComponent<engine::RectTransform>().setAnchors({0, 0}, {1, 1});
  labelObject.getComponent<engine::RectTransform>()->setSizeDelta({0, 0});
  auto& label = labelObject.addComponent<engine::Text>(tapsLabel(engine.preferences().getInt(kTapsKey)));
  label.setFontSize(56);
  label.setColor({0.16f, 0.16f, 0.16f, 1});

  // The handler holds references to the engine and the label, so both must outlive its last call.
  // It reads the count afresh from the preferences: a stored 4 is saved as 5 and shown as "Taps:
  // 5".
  button.onClick().add([&engine, &label] {
    auto& preferences = engine.preferences();
    const int taps = preferences.getInt(kTapsKey) + 1;
    preferences.setInt(kTapsKey, taps);
    label.setText(tapsLabel(taps));
  });
}

}  // namespace

void TestCar::onFrame() {
  // The distance simply grows and loopPoint folds it into a lap; at a speed of 4 a lap of 64 takes
  // 16 seconds. The position is set outright each frame, so a move made elsewhere does not last.
  distance += speed * engine()->time().deltaTime();
  auto [position, heading] = loopPoint(distance);
  transform().setPosition(position + glm::vec3(0, 0.35f, 0));
  transform().setEulerAngles({0, heading, 0});
}

void buildTestScene(engine::Engine& engine) {
  const Color grass{0.55f, 0.72f, 0.45f, 1}, asphalt{0.25f, 0.26f, 0.3f, 1};
  shape(engine, "Floor", "plane", grass, {0, 0, 0}, {4, 1, 4});
  // The extra 2 is the width of the side roads: with a cube one unit across, these strips reach x
  // = ±11 and fill the corners, where the side roads span 9 to 11.
  shape(engine, "Road South", "cube", asphalt, {0, 0.02f, -kHalfWidth}, {2 * kHalfLength + 2, 0.04f, 2});
  shape(engine, "Road North", "cube", asphalt, {0, 0.02f, kHalfWidth}, {2 * kHalfLength + 2, 0.04f, 2});
  shape(engine, "Road East", "cube", asphalt, {kHalfLength, 0.02f, 0}, {2, 0.04f, 2 * kHalfWidth});
  shape(engine, "Road West", "cube", asphalt, {-kHalfLength, 0.02f, 0}, {2, 0.04f, 2 * kHalfWidth});
  shape(engine, "Block", "cube", {0.85f, 0.8f, 0.7f, 1}, {0, 1, 0}, {6, 2, 4});

  const Color paints[] = {{0.95f, 0.95f, 0.95f, 1}, {0.2f, 0.45f, 0.9f, 1}, {0.9f, 0.15f, 0.15f, 1},
                          {0.95f, 0.8f, 0.2f, 1}, {0.3f, 0.75f, 0.5f, 1}};
  int index = 0;
  for (const Color& paint : paints) {
    auto& car = shape(engine, "Car " + std::to_string(index), "car", paint, {}, {1, 1, 1});
    // Spaces the five cars evenly, 64 / 5 = 12.8 apart: 0, 12.8, 25.6, 38.4 and 51.2. They are
    // created at the origin and take their places on the loop in their first onFrame.
    car.addComponent<TestCar>().distance = index * kPerimeter / std::size(paints);
    ++index;
  }

  auto& camera = engine.createObject("Main Camera");
  camera.setTag("MainCamera");
  // The position comes before lookAt, which aims from where the camera stands.
  camera.transform().setPosition({0, 22, -20});
  camera.transform().lookAt({0, 0, 0});
  camera.addComponent<engine::Camera>().setFieldOfView(50);

  addTapButton(engine);
}

}  // namespace web
