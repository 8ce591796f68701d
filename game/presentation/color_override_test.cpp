/*
 * Checks where the override's colour comes from, which renderer it reaches, and that a missing
 * material leaves the renderer as it was. Each test sets its component up on an inactive object,
 * because the colour is applied on creation and the fields must be filled in before that.
 */
#include "game/presentation/color_override.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/services/log.h"

namespace jamless {
namespace {

const engine::Color kRoof{0.8f, 0.3f, 0.2f, 1};
const engine::Color kWall{0.9f, 0.9f, 0.8f, 1};

class ColorOverrideTest : public ::testing::Test {
 protected:
  // Every mesh made here shares the same two materials, wall as number 0 and roof as number 1.
  engine::MeshRenderer& Painted(const char* name) {
    auto& mesh = engine.createObject(name).addComponent<engine::MeshRenderer>("cube");
    mesh.setMaterials({wall, roof});
    return mesh;
  }

  engine::Engine engine;
  engine::MaterialRef wall = engine::makeMaterial("wall", kWall);
  engine::MaterialRef roof = engine::makeMaterial("roof", kRoof);
};

TEST_F(ColorOverrideTest, BlackTakesTheMaterialsColourOnceAndKeepsIt) {
  engine::MeshRenderer& house = Painted("house");
  engine::MeshRenderer& neighbour = Painted("neighbour");
  house.gameObject().setActive(false);
  auto& override = house.gameObject().addComponent<ColorOverride>();
  override.materialIndex = 1;
  house.gameObject().setActive(true);
  EXPECT_EQ(override.color, kRoof);
  EXPECT_EQ(house.colorOverride(), kRoof);

  // Material 1 is now blue, but the override already holds its own copy of kRoof, so applying it
  // again must not pick up the blue.
  house.setMaterials({wall, engine::makeMaterial("roof", engine::Color::blue)});
  override.ChangeColor(override.color);
  EXPECT_EQ(house.colorOverride(), kRoof);
  // The shared materials and the other renderers showing them are untouched.
  EXPECT_EQ(roof->color, kRoof);
  EXPECT_FALSE(neighbour.colorOverride());
}

TEST_F(ColorOverrideTest, AColourPaintsTheGivenRendererFromTheStart) {
  engine::MeshRenderer& house = Painted("house");
  engine::GameObject& painter = engine.createObject("painter");
  painter.setActive(false);
  auto& override = painter.addComponent<ColorOverride>();
  // The renderer belongs to another object than the component, so the lookup on the component's
  // own object must not run.
  override.renderer = house;
  override.color = engine::Color::green;
  EXPECT_FALSE(house.colorOverride());
  painter.setActive(true);
  EXPECT_EQ(house.colorOverride(), engine::Color::green);
}

TEST_F(ColorOverrideTest, BlackWithoutSuchAMaterialLeavesTheRendererAlone) {
  engine::MeshRenderer& house = Painted("house");
  house.gameObject().setActive(false);
  // Two materials have the indices 0 and 1, so 2 is the first one past the end.
  house.gameObject().addComponent<ColorOverride>().materialIndex = 2;
  house.gameObject().setActive(true);
  EXPECT_FALSE(house.colorOverride());
  EXPECT_TRUE(engine.log().contains("has no material 2"));
}

}  // namespace
}  // namespace jamless
