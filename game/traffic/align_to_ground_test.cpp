/*
 * Runs the alignment against a slab collider in a small engine. Rig builds the tilted ground and a
 * car above it; the tests then advance one frame and read the car's pose back through the align
 * pointer.
 */
#include "game/traffic/align_to_ground.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/colliders.h"

namespace jamless {
namespace {

constexpr int kGroundLayer = 3;

struct Rig {
  engine::Engine engine;
  AlignToGround* align = nullptr;

  // A ground slab turned `tiltDegrees` about x, and a car above it with four wheels.
  explicit Rig(float tiltDegrees) {
    engine::GameObject& ground = engine.createObject("Ground");
    ground.setLayer(kGroundLayer);
    ground.transform().setEulerAngles({tiltDegrees, 0, 0});
    ground.addComponent<engine::BoxCollider>().setSize({100, 1, 100});
    engine::GameObject& car = engine.createObject("Car");
    car.transform().setPosition({0, 5, 0});
    align = &car.addComponent<AlignToGround>();
    // Only the slab is put on this layer, so nothing else can answer the rays.
    align->groundMask = engine::layerBit(kGroundLayer);
    const auto wheel = [&](const char* name, glm::vec3 at) {
      engine::GameObject& w = car.createChild(name);
      w.transform().setLocalPosition(at);
      return engine::Ref<engine::Transform>(w.transform());
    };
    align->backLeft = wheel("BL", {-1, 0, -2});
    align->backRight = wheel("BR", {1, 0, -2});
    align->frontLeft = wheel("FL", {-1, 0, 2});
    align->frontRight = wheel("FR", {1, 0, 2});
  }
};

TEST(AlignToGround, SetsTheBodyDownAndTiltsItWithTheGround) {
  for (float tilt : {0.0f, 10.0f, -20.0f}) {
    Rig rig(tilt);
    rig.engine.advance(1.0f / 60);
    const glm::vec3 groundUp = engine::eulerToQuat({tilt, 0, 0}) * glm::vec3(0, 1, 0);
    // Both are unit vectors, so a dot product within 1e-4 of 1 allows an angle of about 0.8
    // degrees.
    EXPECT_NEAR(glm::dot(rig.align->upDir, groundUp), 1.0f, 1e-4f) << "tilt " << tilt;
    EXPECT_NEAR(glm::dot(rig.align->transform().up(), groundUp), 1.0f, 1e-4f) << "tilt " << tilt;
    // On the slab's top face, which passes half a unit above the origin along the slab's up.
    EXPECT_NEAR(glm::dot(rig.align->transform().position(), groundUp), 0.5f, 1e-3f) << "tilt " << tilt;
  }
}

TEST(AlignToGround, OnDemandOrWithoutGroundItLeavesTheBodyAlone) {
  // An alignment here would bring the car down from 5 to about 0.52, which is 0.5 / cos 15°.
  Rig onDemand(15);
  onDemand.align->OnDemand = true;
  onDemand.engine.advance(1.0f / 60);
  EXPECT_NEAR(onDemand.align->transform().position().y, 5.0f, 1e-6f);

  Rig overNothing(0);
  // Nothing sits on this layer, so the first wheel's ray misses and Align() returns before it
  // turns or moves the body.
  overNothing.align->groundMask = engine::layerBit(kGroundLayer + 1);
  overNothing.engine.advance(1.0f / 60);
  EXPECT_NEAR(overNothing.align->transform().position().y, 5.0f, 1e-6f);
}

}  // namespace
}  // namespace jamless
