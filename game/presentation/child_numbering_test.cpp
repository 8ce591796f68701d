/*
 * Tests the name building by itself with a table of patterns, then the numbering of real children
 * under a road object.
 */
#include "game/presentation/child_numbering.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/services/log.h"

namespace jamless {
namespace {

TEST(ChildNumbering, NamesFollowThePatternAndTheDigits) {
  using Digits = ChildNumbering::Digits;
  struct Case {
    const char* pattern;
    int number;
    Digits digits;
    const char* name;
  };
  // Covers a number shorter than the width, one as long and one longer, a pattern with two
  // placeholders, one with other % signs, and one with no placeholder, which comes back unchanged.
  const Case cases[] = {{"Point %d", 7, Digits::Plain, "Point 7"},    {"Point %d", 7, Digits::Two, "Point 07"},
                        {"Point %d", 7, Digits::Three, "Point 007"},  {"P%d", 12, Digits::Two, "P12"},
                        {"P%d", 12, Digits::Three, "P012"},           {"P%d", 1234, Digits::Three, "P1234"},
                        {"%d_%d", 3, Digits::Two, "03_03"},           {"100%s %x %d", 5, Digits::Plain, "100%s %x 5"},
                        {"Gate", 2, Digits::Two, "Gate"}};
  for (const Case& c : cases)
    EXPECT_EQ(ChildNumbering::NameFor(c.pattern, c.number, c.digits), c.name) << c.pattern << ' ' << c.number;
}

TEST(ChildNumbering, NumbersEveryChildInOrder) {
  engine::Engine engine;
  engine::GameObject& road = engine.createObject("road");
  for (int i = 0; i < 3; ++i) road.createChild("unnamed");
  auto& numbering = road.addComponent<ChildNumbering>();
  numbering.pattern = "Point %d";
  numbering.digits = ChildNumbering::Digits::Two;
  numbering.NumberChildren();
  // Child 0 gets number 1, as the numbering counts from 1 and the child index from 0.
  EXPECT_EQ(road.child(0)->name(), "Point 01");
  EXPECT_EQ(road.child(2)->name(), "Point 03");
  EXPECT_EQ(numbering.lastName, "Point 03");

  // With no %d left, the log gets its line and the children still get a name, the same one for
  // each.
  numbering.pattern = "Point";
  numbering.NumberChildren();
  EXPECT_TRUE(engine.log().contains("has no %d"));
  EXPECT_EQ(road.child(1)->name(), "Point");
}

}  // namespace
}  // namespace jamless
