/*
 * Drives a follower through a real engine in steps of a sixtieth of a second and checks its speed,
 * facing, stops, notifications, loss of its spline and copying. The fixture gives each of its
 * tests a fresh road and car, with listeners that count arrivals; the last test builds a template
 * of its own.
 */
#include "engine/spline/spline_follower.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A 10-unit straight road along +x whose control points are unevenly spaced, so that
// percent and distance differ.
class FollowerTest : public ::testing::Test {
 protected:
  FollowerTest() {
    road.setPoints({{{0, 0, 0}}, {{1, 0, 0}}, {{10, 0, 0}}});
    follower.spline = road;
    follower.onEndReached.push_back([this](double) { ++ends; });
    follower.onBeginReached.push_back([this](double) { ++begins; });
  }
  void run(float seconds) {
    // Rounding gives the intended whole number of frames, 12 for 0.2 seconds, where a bare cast
    // could lose one to float error.
    for (int frame = 0; frame < static_cast<int>(std::lround(seconds / kFrame)); ++frame) engine.advance(kFrame);
  }
  float x() const { return follower.transform().position().x; }

  Engine engine;
  // Has to come after engine: members are initialised in declaration order, and both references
  // are made from it.
  Spline& road = engine.createObject("road").addComponent<Spline>();
  SplineFollower& follower = engine.createObject("car").addComponent<SplineFollower>();
  int ends = 0;
  int begins = 0;
};

TEST_F(FollowerTest, MovesBySpeedInWorldUnitsOfArc) {
  follower.followSpeed = 5.0f;
  run(1.0f);
  EXPECT_NEAR(x(), 5.0f, 0.02f);
  EXPECT_NEAR(road.distanceBetween(0.0, follower.percent()), 5.0f, 0.01f);
  EXPECT_NEAR(follower.transform().forward().x, 1.0f, 1e-4f);
}

TEST_F(FollowerTest, TurnsWithTheRoadAfterAStraightStretch) {
  road.setPoints({{{0, 0, 0}}, {{5, 0, 0}}, {{10, 0, 0}}, {{10, 0, 10}}});
  follower.followSpeed = 5.0f;
  // Half a second covers 2.5 units and the next half reaches 5, both on the straight; the last 3
  // seconds add 15 units, well into the leg along +z.
  run(0.5f);
  EXPECT_NEAR(follower.transform().forward().x, 1.0f, 1e-3f);
  run(0.5f);
  EXPECT_NEAR(follower.transform().forward().x, 1.0f, 1e-3f);
  run(3.0f);
  EXPECT_GT(follower.transform().forward().z, 0.9f);
}

TEST_F(FollowerTest, ClampsAtTheEndsAndReportsEachArrivalOnce) {
  follower.followSpeed = 5.0f;
  // Three seconds would cover 15 units of a 10-unit road, so the car rests at the end for about a
  // second while the count must stay at 1.
  run(3.0f);
  EXPECT_DOUBLE_EQ(follower.percent(), 1.0);
  EXPECT_NEAR(x(), 10.0f, 1e-4f);
  EXPECT_EQ(ends, 1);

  follower.direction = Direction::Backward;
  run(3.0f);
  EXPECT_DOUBLE_EQ(follower.percent(), 0.0);
  EXPECT_EQ(begins, 1);
  EXPECT_NEAR(follower.transform().forward().x, 1.0f, 1e-4f);  // still faces the spline's forward

  follower.direction = Direction::Forward;
  run(3.0f);
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(begins, 1);
}

TEST_F(FollowerTest, BackwardTravelFromTheEnd) {
  follower.setPercent(1.0);
  follower.direction = Direction::Backward;
  follower.followSpeed = 4.0f;
  run(1.0f);
  EXPECT_NEAR(x(), 6.0f, 0.02f);
  // Placing the car at the end with setPercent does not count as an arrival.
  EXPECT_EQ(ends, 0);
}

TEST_F(FollowerTest, StandsStillWhenNotFollowingOrDisabledButCanBePlaced) {
  follower.followSpeed = 5.0f;
  follower.follow = false;
  run(0.5f);
  EXPECT_EQ(x(), 0.0f);

  follower.setPercent(0.5);  // placed at once, at control point 1
  EXPECT_NEAR(x(), 1.0f, 1e-4f);

  follower.follow = true;
  follower.setEnabled(false);
  run(0.5f);
  EXPECT_NEAR(x(), 1.0f, 1e-4f);
  follower.setEnabled(true);
  run(0.2f);
  // Twelve frames at 5 units a second add 1 unit to the starting 1.
  EXPECT_NEAR(x(), 2.0f, 0.02f);
}

TEST_F(FollowerTest, LosingItsSplineLeavesTheObjectWhereItIs) {
  follower.followSpeed = 5.0f;
  run(0.2f);
  engine.destroy(road.gameObject());  // at the end of the next frame
  run(0.5f);
  EXPECT_EQ(follower.spline.get(), nullptr);
  // The spline lives through one more frame, so the car gets 1 unit plus a single step of 5 / 60,
  // about 1.08.
  EXPECT_NEAR(x(), 1.0f + 5.0f * kFrame, 0.02f);
}

TEST(FollowerTemplate, CopyFollowsItsOwnSplineWithoutTheOriginalsListeners) {
  Engine engine;
  Template car("Car");
  Spline& path = car.root().createChild("Path").addComponent<Spline>();
  path.setPoints({{{0, 0, 0}}, {{0, 0, 1}}});
  SplineFollower& original = car.root().addComponent<SplineFollower>();
  original.spline = path;
  original.followSpeed = 3.0f;
  original.onEndReached.push_back([](double) {});

  GameObject& copy = engine.instantiate(car.root(), {5, 0, 0}, glm::quat(1, 0, 0, 0));
  auto* follower = copy.getComponent<SplineFollower>();
  ASSERT_NE(follower, nullptr);
  // The reference must lead to the Path inside the copy, not to the template's.
  EXPECT_EQ(follower->spline.get(), copy.findChild("Path")->getComponent<Spline>());
  EXPECT_EQ(follower->followSpeed, 3.0f);
  EXPECT_TRUE(follower->onEndReached.empty());
  EXPECT_EQ(original.onEndReached.size(), 1u);
}

}  // namespace
}  // namespace engine
