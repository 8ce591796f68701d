/*
 * Checks the axis mapping on its own through the static remap(), then the reports of a Drag
 * component over a short touch in a running engine.
 */
#include "game/scenes/drag.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace jamless {
namespace {

TEST(Drag, MapsTheScreenDeltaToTheWorldComponentsItsAxisNames) {
  struct Case {
    Drag::Axis axis;
    glm::vec3 world;
  };
  // Two different values show which screen component went where; the single axes, Y included, all
  // take the 3 from screen x.
  const glm::vec2 delta{3, 7};
  for (const Case& c :
       {Case{Drag::Axis::X, {3, 0, 0}}, Case{Drag::Axis::Y, {0, 3, 0}}, Case{Drag::Axis::Z, {0, 0, 3}},
        Case{Drag::Axis::XY, {3, 7, 0}}, Case{Drag::Axis::XZ, {3, 0, 7}}, Case{Drag::Axis::YZ, {0, 3, 7}},
        Case{Drag::Axis::YX, {7, 3, 0}}, Case{Drag::Axis::ZX, {7, 0, 3}}, Case{Drag::Axis::ZY, {0, 7, 3}}})
    EXPECT_EQ(Drag::remap(delta, c.axis), c.world) << static_cast<int>(c.axis);
}

TEST(Drag, ReportsTheLastOffsetWhileTheFingerRestsAndNothingOnceItLifts) {
  // A quarter-second frame keeps the numbers exact enough to compare: a move of (20, 40) times 0.1
  // times 0.25 gives (0.5, 1), which XZ puts in x and z.
  constexpr float kFrame = 0.25f;
  engine::Engine engine;
  Drag& drag = engine.createObject("drag").addComponent<Drag>();
  drag.axis = Drag::Axis::XZ;
  drag.sensitivity = 0.1f;
  std::vector<glm::vec3> reported;
  drag.onDrag = [&](glm::vec3 offset) { reported.push_back(offset); };

  engine.input().touchBegan(0, {100, 100});
  engine.advance(kFrame);
  engine.input().touchMoved(0, {120, 140});
  engine.advance(kFrame);
  engine.advance(kFrame);  // resting
  engine.input().touchEnded(0, {120, 140});
  engine.advance(kFrame);
  // One report per frame: the touch begins, moves, rests and lifts.
  const std::vector<glm::vec3> expected = {{0, 0, 0}, {0.5f, 0, 1}, {0.5f, 0, 1}, {0, 0, 0}};
  EXPECT_EQ(reported, expected);
}

}  // namespace
}  // namespace jamless
