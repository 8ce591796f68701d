/*
 * Drives CameraMovement through a running engine with simulated mouse and touch input, and checks
 * where the camera ends up. Each case builds its own PlayedLevel, whose constructor runs a first
 * frame so that the camera has taken its start position before any gesture. The gesture helpers
 * step the engine themselves, because the component reads input only in its frame update. Expected
 * positions mostly follow from the default limits, with the close view at height 200 and the
 * overview at 500.
 */
#include "game/scenes/camera_movement.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "game/scenes/played_level_for_tests.h"
#include "game/session/game_session.h"

namespace jamless {
namespace {

constexpr float kFrame = 1.0f / 60;

// A level being played, seen by a camera the player moves, on a 1080x1920 screen.
struct PlayedLevel {
  // The camera is set up at height 350, and the first frame brings it to the close view's 200
  // while x and z stay at 300.
  PlayedLevel() {
    PlayLookingDown(engine, eye, {300, 350, 300});
    engine.advance(kFrame);
  }
  glm::vec3 at() const { return eye.transform().position(); }
  void frames(int count) {
    for (int i = 0; i < count; ++i) engine.advance(kFrame);
  }
  // The press frame only records the pointer, the move frame pans by the whole distance, and the
  // last frame delivers the release.
  void drag(glm::vec2 from, glm::vec2 to) {
    engine.input().pointerDown(0, from);
    frames(1);
    engine.input().pointerMove(to);
    frames(1);
    engine.input().pointerUp(0, to);
    frames(1);
  }
  // Runs exactly one frame; the release is seen in the next frame the caller runs. Two presses
  // with n - 1 frames between them therefore start n frames apart.
  void press(glm::vec2 where) {
    engine.input().pointerDown(0, where);
    frames(1);
    engine.input().pointerUp(0, where);
  }
  // Two fingers from `apart` pixels to `to` pixels apart over a few frames.
  void pinch(float apart, float to) {
    const glm::vec2 middle{540, 960};
    engine.input().touchBegan(0, middle - glm::vec2(apart / 2, 0));
    engine.input().touchBegan(1, middle + glm::vec2(apart / 2, 0));
    frames(1);
    // CameraMovement::pinch() works from each finger's movement since the last frame, so the
    // change is spread over ten equal steps: 800 to 100 closes the gap by 70 pixels a frame.
    for (int step = 1; step <= 10; ++step) {
      const float now = apart + (to - apart) * static_cast<float>(step) / 10;
      engine.input().touchMoved(0, middle - glm::vec2(now / 2, 0));
      engine.input().touchMoved(1, middle + glm::vec2(now / 2, 0));
      frames(1);
    }
    engine.input().touchEnded(0, middle - glm::vec2(to / 2, 0));
    engine.input().touchEnded(1, middle + glm::vec2(to / 2, 0));
    frames(2);
  }

  // The order of these members matters: the camera object is made by the engine and the movement
  // is added to that object, so each must be initialised after the one above it.
  engine::Engine engine;
  engine::GameObject& eye = engine.createObject("camera");
  CameraMovement& movement = eye.addComponent<CameraMovement>();
};

TEST(CameraMovement, StartsInTheCloseView) {
  PlayedLevel level;
  EXPECT_EQ(level.at(), glm::vec3(300, 200, 300));
  EXPECT_FALSE(level.movement.zoomedOut());
}

TEST(CameraMovement, PansAsFarForADragOfTheSameLengthEitherWay) {
  // The pan speed is half the height (100) per screen width (1080): 108 pixels move the camera 10 units.
  struct Case {
    glm::vec2 drag;
    glm::vec3 moved;
  };
  for (const Case& c : {Case{{0, 108}, {10, 0, 0}}, Case{{108, 0}, {0, 0, -10}}, Case{{-108, -108}, {-10, 0, 10}}}) {
    // A new level for each drag starts again from (300, 200, 300), and the 10 units moved stay
    // well inside the close view's area, so no clamping hides an error.
    PlayedLevel level;
    level.drag({500, 500}, glm::vec2(500, 500) + c.drag);
    const glm::vec3 moved = level.at() - glm::vec3(300, 200, 300);
    EXPECT_NEAR(moved.x, c.moved.x, 1e-3) << c.drag.x << "," << c.drag.y;
    EXPECT_NEAR(moved.y, c.moved.y, 1e-3);
    EXPECT_NEAR(moved.z, c.moved.z, 1e-3) << c.drag.x << "," << c.drag.y;
  }
}

TEST(CameraMovement, StaysInTheCloseViewArea) {
  PlayedLevel level;
  // Each drag moves x by 178 and z by -100; the close view allows x 50 to 400 and z 0 to 600.
  for (int drag = 0; drag < 4; ++drag) {
    // x would reach 478 on the first drag and is held at 400; z goes 300, 200, 100, 0, and the
    // fourth drag is held at 0.
    level.drag({0, 0}, {1080, 1920});
    level.frames(20);  // presses far enough apart not to be a double tap
  }
  EXPECT_EQ(level.at(), glm::vec3(400, 200, 0));
}

TEST(CameraMovement, HoldsStillWhileTheLevelIsNotPlayedOrARoadIsTraced) {
  const std::function<void(GameSession&)> pauses[] = {
      [](GameSession& session) { session.playerState = PlayerState::main; },
      [](GameSession& session) { session.playerState = PlayerState::complete; },
      [](GameSession& session) { session.tracingRoad = true; },
  };
  for (const auto& pause : pauses) {
    PlayedLevel level;
    pause(GameSession::Of(level.engine));
    // In play this drag would move the camera by about 18.5 along x and -9.3 along z, so an
    // unchanged position shows that heldStill() stopped it.
    level.drag({500, 500}, {600, 700});
    EXPECT_EQ(level.at(), glm::vec3(300, 200, 300));
  }
}

TEST(CameraMovement, PinchingInReachesTheOverviewAndStopsAtItsHeight) {
  PlayedLevel level;
  level.pinch(800, 100);
  const float afterOne = level.at().y;
  EXPECT_GT(afterOne, 200);
  // Each of these closes the fingers by 950 pixels, and whatever would lift the camera beyond 500
  // is cut off by the clamp in zoom(), which is why the height can be compared exactly.
  for (int i = 0; i < 20; ++i) level.pinch(1000, 50);
  EXPECT_EQ(level.at().y, 500);
  EXPECT_TRUE(level.movement.zoomedOut());
  level.pinch(100, 400);  // back into the middle of the range: still the overview
  EXPECT_LT(level.at().y, 500);
  // 230 is a tenth of the way from 200 to 500, the mark below which zoom() would switch back to
  // the close view.
  EXPECT_GT(level.at().y, 230);
  EXPECT_TRUE(level.movement.zoomedOut());
}

TEST(CameraMovement, ADoubleTapJumpsToTheOverviewOnlyWhenTheTapsComeQuickly) {
  struct Case {
    int framesBetween;
    float height;
  };
  // 0.25 s is 15 frames.
  for (const Case& c : {Case{5, 500}, Case{14, 500}, Case{16, 200}}) {
    PlayedLevel level;
    level.press({500, 500});
    level.frames(c.framesBetween - 1);
    level.press({500, 500});
    // Leaves the glide time to finish, since the height is compared with the end of the move.
    level.frames(60);
    EXPECT_NEAR(level.at().y, c.height, 1e-3) << c.framesBetween;
    EXPECT_EQ(level.movement.zoomedOut(), c.height == 500) << c.framesBetween;
  }
}

TEST(CameraMovement, ADoubleTapOnTheOverviewComesCloseOnlyOverTheFloor) {
  for (bool floorBelow : {false, true}) {
    PlayedLevel level;
    if (floorBelow) {
      engine::GameObject& floor = level.engine.createObject("floor");
      floor.setTag("Floor");
      floor.addComponent<engine::BoxCollider>().setSize({2000, 1, 2000});
    }
    // The first double tap starts from the close view, where focus() needs no floor, so both cases
    // reach the overview.
    level.press({540, 960});
    level.frames(3);
    level.press({540, 960});
    // While a glide runs, onFrame() returns before pan(), so taps made during it would not be
    // noticed.
    level.frames(60);
    ASSERT_TRUE(level.movement.zoomedOut());
    level.frames(20);
    level.press({540, 960});
    level.frames(3);
    level.press({540, 960});
    level.frames(60);
    // Without a floor the ray finds nothing and focus() returns before it changes any state,
    // leaving both the flag and the height at the overview.
    EXPECT_EQ(level.movement.zoomedOut(), !floorBelow);
    EXPECT_NEAR(level.at().y, floorBelow ? 200 : 500, 1e-3);
  }
}

TEST(CameraMovement, TakesTheLevelsLimitsAndControls) {
  CameraHandOver limits{.minHeight = 100,
                        .minXRange = {0, 20},
                        .minZRange = {0, 20},
                        .maxHeight = 300,
                        .maxXRange = {0, 50},
                        .maxZRange = {0, 50},
                        .enabled = true,
                        .isMovementActivated = true,
                        .isZoomInActivated = false};
  {
    PlayedLevel level;
    level.movement.applyLevel(limits);
    // The close start takes its height from the limits but does not clamp x and z, so 300 stands
    // outside the 0 to 20 range until the drag below.
    EXPECT_EQ(level.at(), glm::vec3(300, 100, 300));
    level.drag({0, 0}, {0, 1080});  // 50 units along x, bounded by the close view's 20
    EXPECT_EQ(level.at(), glm::vec3(20, 100, 20));
    level.frames(20);
    level.press({540, 960});
    level.frames(3);
    level.press({540, 960});
    level.frames(60);
    EXPECT_EQ(level.at().y, 100) << "zoom is off";
  }
  limits.enabled = false;
  PlayedLevel level;
  level.movement.applyLevel(limits);
  level.drag({0, 0}, {0, 1080});
  // With enabled false, applyLevel() skips the restart, so the height stays 200 instead of the new
  // 100, and the drag has no effect either.
  EXPECT_EQ(level.at(), glm::vec3(300, 200, 300)) << "remote zoom off leaves the camera where it is";
}

}  // namespace
}  // namespace jamless
