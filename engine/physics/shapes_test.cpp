/*
 * Checks the overlap test against a table of box, ball and capsule pairs, many of them placed just
 * either side of contact. Small builders turn each row into two volumes, and one loop runs every
 * row in both orders.
 */
#include "engine/physics/shapes.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace engine {
namespace {

// The turn is about the y axis only, so a turned box keeps its height.
Volume box(glm::vec3 center, glm::vec3 halfSize, float yawDegrees = 0.0f) {
  Volume volume;
  volume.kind = Volume::Kind::Box;
  volume.box = {center, glm::mat3_cast(glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0))), halfSize};
  return volume;
}

Volume capsule(glm::vec3 a, glm::vec3 b, float radius) {
  Volume volume;
  volume.kind = Volume::Kind::Capsule;
  volume.capsule = {a, b, radius};
  return volume;
}

// Equal end points exercise the zero-length segment branches of the distance code.
Volume ball(glm::vec3 center, float radius) { return capsule(center, center, radius); }

// Each pair sits where its bounding boxes overlap, so only an exact test gets every row right.
TEST(Overlap, IsExactForEveryPairOfKinds) {
  const glm::vec3 half(0.5f);
  const glm::vec3 unit(1.0f);
  struct Case {
    const char* name;
    Volume first;
    Volume second;
    bool overlaps;
  };
  // The close rows bracket a computed limit. A cube of half size 0.5 turned 45 degrees reaches
  // 0.707 along x, so it meets its unturned twin up to an offset of 1.207. Two cubes turned alike
  // and offset by (0.72, 0, 0.72) are 1.018 apart along a shared axis, just over their combined 1.
  // The slanted capsule's segment passes 0.354 from the box edge, between the radii 0.3 and 0.4.
  const Case cases[] = {
      {"boxes face to face", box({0, 0, 0}, half), box({1, 0, 0}, half), true},
      {"boxes a hair apart", box({0, 0, 0}, half), box({1.01f, 0, 0}, half), false},
      {"turned box corner in", box({0, 0, 0}, half), box({1.2f, 0, 0}, half, 45), true},
      {"turned box corner short", box({0, 0, 0}, half), box({1.22f, 0, 0}, half, 45), false},
      {"turned boxes side by side", box({0, 0, 0}, half, 45), box({0.72f, 0, 0.72f}, half, 45), false},
      {"turned boxes touching", box({0, 0, 0}, half, 45), box({0.7f, 0, 0.7f}, half, 45), true},
      {"small box with its centre inside", box({0, 0, 0}, {3, 1, 3}, 30), box({2.5f, 0, 0}, half, 10), true},
      {"point on a box face", box({0, 0, 0}, half, 45), box({0.5f * glm::sqrt(2.0f), 0, 0}, {0, 0, 0}), true},
      {"ball at box corner", box({0, 0, 0}, unit), ball({1.3f, 1.3f, 0}, 0.5f), true},
      {"ball off box corner", box({0, 0, 0}, unit), ball({1.4f, 1.4f, 0}, 0.5f), false},
      {"ball inside box", ball({0.2f, 0, 0}, 0.1f), box({0, 0, 0}, unit), true},
      {"balls meeting", ball({0, 0, 0}, 1), ball({1.9f, 0, 0}, 1), true},
      {"balls apart", ball({0, 0, 0}, 1), ball({2.1f, 0, 0}, 1), false},
      {"capsule past box corner", capsule({2.5f, 0, 0}, {0, 2.5f, 0}, 0.4f), box({0, 0, 0}, unit), true},
      {"thin capsule past box corner", capsule({2.5f, 0, 0}, {0, 2.5f, 0}, 0.3f), box({0, 0, 0}, unit), false},
      {"capsule through box", capsule({-3, 0, 0}, {3, 0, 0}, 0.1f), box({0, 0, 0}, unit), true},
      {"ball beside capsule", capsule({-2, 0, 0}, {2, 0, 0}, 0.5f), ball({0, 1.4f, 0}, 1), true},
      {"ball past capsule end", capsule({-2, 0, 0}, {2, 0, 0}, 0.5f), ball({3, 0, 1.6f}, 1), false},
      {"crossed capsules meeting", capsule({-2, 0, 0}, {2, 0, 0}, 0.5f), capsule({0, -2, 0.9f}, {0, 2, 0.9f}, 0.5f),
       true},
      {"crossed capsules apart", capsule({-2, 0, 0}, {2, 0, 0}, 0.5f), capsule({0, -2, 1.1f}, {0, 2, 1.1f}, 0.5f),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(overlap(c.first, c.second), c.overlaps);
    // Swapping matters because the box test treats its two arguments differently and a mixed pair
    // is sorted by kind.
    EXPECT_EQ(overlap(c.second, c.first), c.overlaps);
  }
}

}  // namespace
}  // namespace engine
