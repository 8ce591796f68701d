/*
 * Runs the tap zoom in a real engine with the pointer at the middle of the screen and checks the
 * camera and the hand marker after the glides have had time to end.
 */
#include "game/scenes/click_and_drag.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "game/scenes/played_level_for_tests.h"
#include "game/session/game_session.h"

namespace jamless {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr glm::vec2 kMiddle{540, 960};

// A camera looking straight down on a floor whose top is at height 0.5, with the tap zoom and its hand marker.
struct TapZoomLevel {
  // The hand starts hidden, so finding it active later proves that a press showed it.
  explicit TapZoomLevel(bool withFloor = true) {
    PlayLookingDown(engine, camera, {0, 400, 0});
    if (withFloor) {
      engine::GameObject& floor = engine.createObject("floor");
      floor.setTag("Floor");
      floor.addComponent<engine::BoxCollider>().setSize({2000, 1, 2000});
    }
    hand.setActive(false);
    engine.createObject("tap zoom").addComponent<ClickAndDrag>().hand = hand.transform();
  }
  // Advances framesAfter + 1 frames in all, the first of which sees the press.
  void press(int button, int framesAfter) {
    engine.input().pointerDown(button, kMiddle);
    engine.advance(kFrame);
    engine.input().pointerUp(button, kMiddle);
    for (int i = 0; i < framesAfter; ++i) engine.advance(kFrame);
  }
  glm::vec3 cameraAt() const { return camera.transform().position(); }

  engine::Engine engine;
  engine::GameObject& camera = engine.createObject("camera");
  engine::GameObject& hand = engine.createObject("hand");
};

// Tweened positions are compared by distance, with a hundredth of a unit allowed for rounding.
void expectNear(glm::vec3 actual, glm::vec3 expected) {
  EXPECT_LT(glm::distance(actual, expected), 1e-2f) << actual.x << ", " << actual.y << ", " << actual.z << " vs "
                                                    << expected.x << ", " << expected.y << ", " << expected.z;
}

TEST(ClickAndDrag, APressOnTheFloorGlidesTheCameraCloseAndSinksTheHandThere) {
  TapZoomLevel level;
  // 11 frames are about 0.18 s, inside the hand's half second, so it still shows; the 60 that
  // follow pass the camera's one second as well.
  level.press(0, 10);
  EXPECT_TRUE(level.hand.activeSelf());
  for (int i = 0; i < 60; ++i) level.engine.advance(kFrame);
  expectNear(level.cameraAt(), {50, 200.1f, 0});
  // The ray meets the floor at height 0.5 and the hand sinks one unit below that.
  expectNear(level.hand.transform().position(), {0, -0.5f, 0});
  EXPECT_FALSE(level.hand.activeSelf());
}

TEST(ClickAndDrag, ASecondaryPressGlidesBackToTheOverview) {
  TapZoomLevel level;
  level.press(1, 70);
  expectNear(level.cameraAt(), {331, 609.4f, 283});
}

TEST(ClickAndDrag, LeavesTheCameraOffTheFloorOrWhileTheLevelIsNotPlayed) {
  for (const bool played : {false, true}) {
    // Each round removes one condition: first the floor is there but the level is not played, then
    // the level is played with nothing under the pointer.
    TapZoomLevel level(/*withFloor=*/!played);
    if (!played) GameSession::Of(level.engine).playerState = PlayerState::main;
    level.press(0, 70);
    level.press(1, 70);
    expectNear(level.cameraAt(), {0, 400, 0});
    EXPECT_FALSE(level.hand.activeSelf());
  }
}

}  // namespace
}  // namespace jamless
