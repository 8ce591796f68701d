/*
 * Checks that one frame is enough to face the main camera, and that a scene without cameras leaves
 * the rotation alone.
 */
#include "game/presentation/face_camera.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/render/camera.h"

namespace jamless {
namespace {

TEST(FaceCamera, TurnsTowardsTheMainCameraAsEitherMoves) {
  engine::Engine engine;
  // Made before the main camera, so that a lookup by order instead of by tag could pick it.
  engine.createObject("other camera").addComponent<engine::Camera>();
  engine::GameObject& main = engine.createObject("Main Camera");
  main.setTag("MainCamera");
  main.addComponent<engine::Camera>();
  main.transform().setPosition({0, 100, -50});
  auto& sign = engine.createObject("sign").addComponent<FaceCamera>();
  // The dot product of two unit vectors is 1 only when they point the same way.
  const auto facing = [&] {
    const glm::vec3 towards = glm::normalize(main.transform().position() - sign.transform().position());
    return glm::dot(sign.transform().forward(), towards);
  };
  engine.advance(0.02f);
  EXPECT_NEAR(facing(), 1, 1e-4f);

  sign.transform().setPosition({30, 0, 10});
  main.transform().setPosition({-20, 60, 0});
  engine.advance(0.02f);
  EXPECT_NEAR(facing(), 1, 1e-4f);
}

TEST(FaceCamera, WithoutACameraItStaysAsItIs) {
  engine::Engine engine;
  auto& sign = engine.createObject("sign").addComponent<FaceCamera>();
  engine.advance(0.02f);
  // The quaternion takes w first, so this is no rotation.
  EXPECT_EQ(sign.transform().rotation(), glm::quat(1, 0, 0, 0));
}

}  // namespace
}  // namespace jamless
