/*
 * Checks that the camera's pixel and world conversions agree with each other and with
 * hand-computed points, and that the main camera is chosen by tag, enabled state and activity.
 * Each case builds its own engine, and those that convert pixels set the screen size first because
 * the projection depends on it.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace engine {
namespace {

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const char* what) {
  EXPECT_LT(glm::length(actual - expected), tolerance)
      << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
      << expected.y << ", " << expected.z << ")";
}

TEST(Camera, ScreenPointRayWorldPointAndBackAgree) {
  for (bool orthographic : {false, true}) {
    Engine engine;
    // The uneven size makes a mix-up of width and height show, and the pose below turns about all
    // three axes for the same reason.
    engine.input().setScreen(1170, 431);
    GameObject& object = engine.createObject("camera");
    object.transform().setPosition({40, 300, -120});
    object.transform().setEulerAngles({62, 25, 7});
    Camera& camera = object.addComponent<Camera>();
    camera.setFieldOfView(48);
    camera.setOrthographic(orthographic);
    camera.setOrthographicSize(90);
    const glm::vec3 eye = object.transform().position();
    const glm::vec3 forward = object.transform().forward();

    // The exact centre of the screen, then two pixels near opposite corners, where errors in the
    // field of view or aspect are largest.
    for (glm::vec2 pixel : {glm::vec2(585, 215.5f), glm::vec2(3, 400), glm::vec2(1100, 17)}) {
      const Ray ray = camera.screenPointToRay(pixel);
      EXPECT_NEAR(glm::dot(ray.origin - eye, forward), camera.nearClip(), 1e-3f);
      EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
      const glm::vec3 world = ray.at(250);
      // Depth is measured along forward, not along the ray, so away from the centre of a
      // perspective view it is less than the 250 plus the near distance.
      const float depth = glm::dot(world - eye, forward);
      expectNear(camera.worldToScreenPoint(world), {pixel, depth}, 0.05f, "world to screen");
      expectNear(camera.screenToWorldPoint({pixel, depth}), world, 0.05f, "screen to world");
    }
  }
}

TEST(Camera, LooksAlongForwardWithXRightAndYUp) {
  Engine engine;
  engine.input().setScreen(800, 400);
  Camera& camera = engine.createObject("camera").addComponent<Camera>();
  camera.setFieldOfView(90);  // half height at depth 10 is 10, half width 20
  expectNear(camera.worldToScreenPoint({0, 0, 10}), {400, 200, 10}, 1e-3f, "centre");
  expectNear(camera.worldToScreenPoint({20, 10, 10}), {800, 400, 10}, 1e-2f, "top right");
  // At depth 10 the half width is 20 and the half height 10, so the point lies at -0.5 on both
  // axes, a quarter of the way across 800 by 400.
  expectNear(camera.worldToScreenPoint({-10, -5, 10}), {200, 100, 10}, 1e-2f, "lower left");
  expectNear(camera.screenPointToRay({400, 200}).direction, {0, 0, 1}, 1e-5f, "centre ray");
}

TEST(Camera, MainIsTheFirstTaggedEnabledActiveCameraElseTheFirstCamera) {
  Engine engine;
  EXPECT_EQ(Camera::main(engine), nullptr);
  Camera& plain = engine.createObject("plain").addComponent<Camera>();
  EXPECT_EQ(Camera::main(engine), &plain);

  GameObject& hidden = engine.createObject("hidden");
  hidden.setTag("MainCamera");
  hidden.addComponent<Camera>();
  hidden.setActive(false);
  GameObject& off = engine.createObject("off");
  off.setTag("MainCamera");
  off.addComponent<Camera>().setEnabled(false);
  // Both tagged cameras are out of the running, one by its inactive object and one by being
  // disabled, so the untagged one still wins.
  EXPECT_EQ(Camera::main(engine), &plain);

  GameObject& tagged = engine.createObject("main");
  tagged.setTag("MainCamera");
  Camera& main = tagged.addComponent<Camera>();
  // Created last, yet its tag puts it ahead of the earlier untagged camera.
  EXPECT_EQ(Camera::main(engine), &main);
}

}  // namespace
}  // namespace engine
