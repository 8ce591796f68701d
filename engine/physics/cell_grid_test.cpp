#include "engine/physics/cell_grid.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

TEST(CellGrid, SpansAgreesWithSpanAndRefusesBoxesThatAreNotValid) {
  const CellGrid grid(8.0f);
  const CellGrid::Span around = grid.span({{1, 1, 1}, {9, 2, 3}});  // cells 0..1, 0, 0
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    Aabb box;
    bool same;
  };
  const Case cases[] = {
      {{{0, 0, 0}, {15.9f, 7.9f, 7.9f}}, true},
      {{{-0.001f, 0, 0}, {9, 2, 3}}, false},  // reaches the cell below zero
      {{{1, 1, 1}, {16, 2, 3}}, false},       // reaches the third cell
      {{{1, 1, 1}, {7.9f, 2, 3}}, false},     // no longer the second
      {{{1, nan, 1}, {9, 2, 3}}, false},
      {{{1, 1, 1}, {9, 2, inf}}, false},
      {{{9, 1, 1}, {1, 2, 3}}, false},  // inside out
  };
  for (const Case& c : cases) {
    EXPECT_EQ(grid.spans(around, c.box), c.same) << c.box.min.x << " " << c.box.max.x;
    if (c.box.valid()) {
      EXPECT_EQ(grid.span(c.box) == around, c.same);
    }
  }
  // Below zero too, the cells run from a multiple of the size up to just under the next.
  const CellGrid::Span below = grid.span({{-9, -1, -17}, {-8, -0.5f, -16.5f}});
  EXPECT_TRUE(grid.spans(below, {{-16, -8, -24}, {-0.001f, -0.001f, -16.001f}}));
  EXPECT_FALSE(grid.spans(below, {{-16.001f, -8, -24}, {-0.001f, -0.001f, -16.001f}}));
}

}  // namespace
}  // namespace engine
