/*
 * Checks how many repeats fit a straight road, where they sit, and that zero spacing or no spline
 * gives none.
 */
#include "engine/spline/spline_mesh.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace engine {
namespace {

TEST(SplineMeshTest, CountsTheWholeRepeatsThatFit) {
  Engine engine;
  Spline& road = engine.createObject("arrows").addComponent<Spline>();
  road.setPoints({{{0, 0, 0}}, {{0, 0, 4}}, {{0, 0, 10.5f}}});
  SplineMesh& arrows = road.gameObject().addComponent<SplineMesh>();
  arrows.spline = road;
  arrows.spacing = 2.0f;
  // 10.5 / 2 is 5.25, so five fit; their middles run from 0.5 × 2 = 1 to 4.5 × 2 = 9.
  EXPECT_EQ(arrows.repeatCount(), 5);
  const std::vector<SplineSample> placed = arrows.placements();
  ASSERT_EQ(placed.size(), 5u);
  EXPECT_NEAR(placed.front().position.z, 1.0f, 0.01f);
  EXPECT_NEAR(placed.back().position.z, 9.0f, 0.01f);

  arrows.spacing = 0.0f;
  EXPECT_EQ(arrows.repeatCount(), 0);
  arrows.spline = nullptr;
  arrows.spacing = 2.0f;
  EXPECT_EQ(arrows.repeatCount(), 0);
}

}  // namespace
}  // namespace engine
