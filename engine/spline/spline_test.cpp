/*
 * Checks Spline through its public calls: positions and frames by percent, arc length, travel
 * along the curve, projection, and points kept in object space. The small builders make control
 * points, and the fixture's make() puts them on a new object in an Engine. Two scales run through
 * the tests: percent, which is shared out evenly between control points, and distance, which
 * follows the curve. Many cases space their points unevenly so that mixing up the two scales makes
 * a check fail.
 */
#include "engine/spline/spline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/engine.h"

namespace engine {
namespace {

constexpr float kTolerance = 1e-4f;

// Each axis has its own check, so a failure names the component that is off.
void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

std::vector<SplinePoint> pointsAt(const std::vector<glm::vec3>& positions) {
  std::vector<SplinePoint> points;
  for (const glm::vec3& p : positions) points.push_back({p});
  return points;
}

// Points run from +x round to +z about the origin. Dividing by count - 1 puts the last one exactly
// at 90 degrees: 7 points lie 15 degrees apart. The count must be at least 2, since 1 would divide
// zero by zero.
std::vector<SplinePoint> quarterCircle(float radius, int count) {
  std::vector<SplinePoint> points;
  for (int i = 0; i < count; ++i) {
    const float angle = glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(count - 1);
    points.push_back({{radius * std::cos(angle), 0.0f, radius * std::sin(angle)}});
  }
  return points;
}

// The test framework builds a new fixture for each test, so objects do not carry over. Repeated
// calls of make() within one test add separate splines to the same engine.
class SplineTest : public ::testing::Test {
 protected:
  Spline& make(const std::vector<SplinePoint>& points) {
    Spline& spline = engine.createObject("road").addComponent<Spline>();
    spline.setPoints(points);
    return spline;
  }
  Engine engine;
};

TEST_F(SplineTest, PassesThroughEachControlPointAtItsPercent) {
  const std::vector<glm::vec3> positions{{0, 0, 0}, {1, 0, 0}, {10, 2, 0}, {12, 0, 7}, {12, 0, 8}};
  Spline& spline = make(pointsAt(positions));
  ASSERT_EQ(spline.pointCount(), 5);
  for (int i = 0; i < spline.pointCount(); ++i) {
    // Percent depends on the index alone: with 5 points, point 1 sits at 0.25 although its segment
    // is the short one.
    EXPECT_DOUBLE_EQ(spline.percentOf(i), i / 4.0);
    expectNear(spline.evaluatePosition(spline.percentOf(i)), positions[static_cast<std::size_t>(i)]);
  }
}

TEST_F(SplineTest, LengthIsArcLength) {
  struct Case {
    const char* name;
    std::vector<SplinePoint> points;
    float length;
    float tolerance;
  };
  // A quarter circle is half pi times the radius long, about 15.71 and 78.54 here. The curve only
  // approximates the circle between its points, so the tolerance is wider than for the straight
  // line.
  const std::vector<Case> cases{
      {"straight, uneven points", pointsAt({{0, 0, 0}, {1, 0, 0}, {10, 0, 0}}), 10.0f, 1e-3f},
      {"quarter circle r 10", quarterCircle(10.0f, 7), glm::half_pi<float>() * 10.0f, 0.02f},
      {"quarter circle r 50", quarterCircle(50.0f, 9), glm::half_pi<float>() * 50.0f, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Spline& spline = make(c.points);
    EXPECT_NEAR(spline.length(), c.length, c.tolerance);
    // The arguments run from end to start, so this also requires a distance that is positive in
    // either order.
    EXPECT_NEAR(spline.distanceBetween(1.0, 0.0), c.length, c.tolerance);
  }
}

TEST_F(SplineTest, TangentFollowsTheCurveAndNormalStaysUp) {
  Spline& line = make(pointsAt({{0, 0, 0}, {1, 0, 0}, {10, 0, 0}}));
  for (double percent : {0.0, 0.3, 1.0}) {
    const SplineSample at = line.evaluate(percent);
    expectNear(at.tangent, {1, 0, 0});
    expectNear(at.normal, {0, 1, 0});
  }
  Spline& arc = make(quarterCircle(10.0f, 7));
  // Halfway round is 45 degrees. Travel from +x towards +z then heads along (-1, 0, 1), which
  // gives the sign check below its direction.
  const SplineSample middle = arc.evaluate(0.5);
  EXPECT_NEAR(glm::dot(middle.tangent, glm::normalize(middle.position)), 0.0f, 1e-3f);  // perpendicular to the radius
  EXPECT_GT(glm::dot(middle.tangent, glm::vec3(-1, 0, 1)), 0.0f);                       // and heading on round
  EXPECT_NEAR(glm::length(middle.tangent), 1.0f, kTolerance);
}

TEST_F(SplineTest, TravelMeasuresArcLengthNotPercent) {
  // Percent 0.5 sits at x = 1, but 5.5 units of travel reach x = 5.5.
  Spline& spline = make(pointsAt({{0, 0, 0}, {1, 0, 0}, {10, 0, 0}}));
  const double reached = spline.travel(0.0, 5.5f);
  EXPECT_NEAR(spline.evaluatePosition(reached).x, 5.5f, 1e-2f);
  EXPECT_NEAR(spline.distanceBetween(0.0, reached), 5.5f, 1e-3f);
  // Going back by the same distance must undo the forward travel and return to the start.
  EXPECT_NEAR(spline.travel(reached, 5.5f, Direction::Backward), 0.0, 1e-6);
  // Travel beyond either end stops at that end, and a distance of zero hands back the percent it
  // was given.
  EXPECT_DOUBLE_EQ(spline.travel(0.5, 100.0f), 1.0);
  EXPECT_DOUBLE_EQ(spline.travel(0.5, 100.0f, Direction::Backward), 0.0);
  EXPECT_DOUBLE_EQ(spline.travel(0.3, 0.0f), 0.3);
}

TEST_F(SplineTest, TravelCoversTheDistanceFromAnywhereInEitherDirection) {
  // Uneven segments, so that travel crosses sample steps and segments of different sizes.
  Spline& spline = make(pointsAt({{0, 0, 0}, {2, 0, 1}, {20, 0, -4}, {23, 1, 3}, {24, 0, 30}, {60, 0, 31}}));
  const float length = spline.length();
  for (double from : {0.0, 0.013, 0.2, 0.37, 0.5, 0.81, 0.999, 1.0}) {
    for (float distance : {0.01f, 0.3f, 2.0f, 11.0f, 40.0f, 200.0f}) {
      SCOPED_TRACE(testing::Message() << "from " << from << ", distance " << distance);
      // The path left in front of `from`. Travel can cover no more than this going forward, and no
      // more than length - ahead going back, hence the two minima. At from = 1.0 nothing is left,
      // so forward travel is expected to cover 0.
      const float ahead = length - spline.distanceBetween(0.0, from);
      const double forward = spline.travel(from, distance);
      EXPECT_NEAR(spline.distanceBetween(from, forward), std::min(distance, ahead), 1e-3f);
      const double backward = spline.travel(from, distance, Direction::Backward);
      EXPECT_NEAR(spline.distanceBetween(backward, from), std::min(distance, length - ahead), 1e-3f);
      EXPECT_LE(backward, from);
      EXPECT_GE(forward, from);
    }
  }
}

TEST_F(SplineTest, ProjectFindsTheNearestPercent) {
  Spline& arc = make(quarterCircle(10.0f, 7));
  const glm::vec3 onCurve = arc.evaluatePosition(0.7);
  const double found = arc.project(onCurve * 1.3f);  // outside the arc, on the same radius
  // Compares places on the curve rather than percents, so the tolerance is a distance in world
  // units.
  EXPECT_NEAR(glm::distance(arc.evaluatePosition(found), onCurve), 0.0f, 0.05f);
}

TEST_F(SplineTest, PointsAreKeptRelativeToTheTransform) {
  GameObject& parent = engine.createObject("junction");
  parent.transform().setPosition({5, 0, 0});
  parent.transform().setEulerAngles({0, 90, 0});  // local +x points along world −z
  GameObject& road = parent.createChild("way");
  road.transform().setLocalScale({2, 2, 2});
  Spline& spline = road.addComponent<Spline>();

  // Given in world space by default. The parent stands at (5, 0, 0) too, so this point is the
  // local origin.
  spline.setPointPosition(0, {5, 0, 0});
  spline.setPointPosition(1, {1, 0, 0}, Space::Self);
  expectNear(spline.pointPosition(0, Space::Self), {0, 0, 0});
  // Local (1, 0, 0) doubles to (2, 0, 0), turns to (0, 0, -2) and moves with the parent to (5, 0,
  // -2).
  expectNear(spline.pointPosition(1), {5, 0, -2});
  expectNear(spline.evaluatePosition(1.0), {5, 0, -2});
  EXPECT_NEAR(spline.length(), 2.0f, 1e-3f);
  spline.setPointNormal(1, {0, 0, -1});
  // The quarter turn is undone, while the scale of 2 must not show in the length of the normal.
  expectNear(spline.pointNormal(1, Space::Self), {1, 0, 0});

  parent.transform().setPosition({0, 3, 0});  // the curve moves with its object, without a rebuild
  expectNear(spline.evaluatePosition(1.0), {0, 3, -2});
  expectNear(spline.evaluate(0.5).tangent, {0, 0, -1});
}

TEST_F(SplineTest, ChangedPointsTakeEffectWithoutAnExplicitRebuild) {
  Spline& spline = make(pointsAt({{0, 0, 0}, {10, 0, 0}}));
  EXPECT_NEAR(spline.length(), 10.0f, 1e-3f);
  spline.setPointPosition(2, {10, 0, 10});  // past the end: the path grows
  EXPECT_EQ(spline.pointCount(), 3);
  expectNear(spline.evaluatePosition(1.0), {10, 0, 10});
  // The two straight chords add up to 20, and a smooth curve round the corner is longer.
  EXPECT_GT(spline.length(), 20.0f);
  // A negative index must neither add a point nor fail.
  spline.setPointPosition(-1, {99, 0, 0});
  EXPECT_EQ(spline.pointCount(), 3);
}

TEST_F(SplineTest, DegeneratePathsStaySafe) {
  // With no points the object's own position stands in for the curve, and travel returns the
  // percent it was given.
  Spline& empty = make({});
  empty.transform().setPosition({3, 4, 5});
  expectNear(empty.evaluatePosition(0.5), {3, 4, 5});
  EXPECT_EQ(empty.length(), 0.0f);
  EXPECT_DOUBLE_EQ(empty.travel(0.25, 10.0f), 0.25);
  EXPECT_DOUBLE_EQ(empty.percentOf(3), 0.0);
  expectNear(empty.pointPosition(0), {3, 4, 5});

  Spline& single = make(pointsAt({{1, 2, 3}}));
  expectNear(single.evaluatePosition(0.7), {1, 2, 3});
  EXPECT_EQ(single.length(), 0.0f);

  Spline& coincident = make(pointsAt({{1, 0, 1}, {1, 0, 1}, {1, 0, 1}}));
  const SplineSample at = coincident.evaluate(0.5);
  expectNear(at.position, {1, 0, 1});
  // Coincident points give no direction to normalize, yet the tangent must still have unit length.
  EXPECT_NEAR(glm::length(at.tangent), 1.0f, kTolerance);
  EXPECT_EQ(coincident.length(), 0.0f);
  EXPECT_DOUBLE_EQ(coincident.travel(0.0, 1.0f, Direction::Backward), 0.0);

  // The doubled ends make the first and last of three segments zero long, so the whole length lies
  // in the middle one. Percent 0.1 falls in the first, where dividing by the segment's length
  // would not give a finite tangent.
  Spline& repeated = make(pointsAt({{0, 0, 0}, {0, 0, 0}, {4, 0, 0}, {4, 0, 0}}));
  EXPECT_NEAR(repeated.length(), 4.0f, 1e-3f);
  EXPECT_DOUBLE_EQ(repeated.travel(1.0, 100.0f, Direction::Backward), 0.0);
  EXPECT_TRUE(std::isfinite(repeated.evaluate(0.1).tangent.x));
  // A percent that is not a number must come back as 0, even when there is no distance to travel.
  EXPECT_DOUBLE_EQ(repeated.travel(std::nan(""), 0.0f), 0.0);
}

}  // namespace
}  // namespace engine
