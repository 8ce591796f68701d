#include "engine/core/maths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine::maths {
namespace {

// Inputs that glibc rounds one way and the browser's libm the other: the engine must give the browser's (musl's)
// result on every host, or a native replay of a game parts from the same game played in the browser.
TEST(Maths, RoundsAsTheBrowserBuildDoesWhereGlibcDiffers) {
  EXPECT_EQ(sin(0x1.1eb638p-6f), 0x1.1eb278p-6f);
  EXPECT_EQ(cos(0x1.92220cp-1f), 0x1.6a084p-1f);
  EXPECT_EQ(tan(0x1.6b5ac2p-9f), 0x1.6b5afep-9f);
  EXPECT_EQ(asin(0x1.722c6p-8f), 0x1.722cep-8f);
  EXPECT_EQ(acos(0x1.07eaa6p-6f), 0x1.8ep+0f);
  EXPECT_EQ(atan2(0x1.a36a74p-8f, 0.7f), 0x1.2b930cp-7f);
}

TEST(Maths, AgreesWithTheUsualFunctionsToWithinRounding) {
  for (float x = -6.0f; x < 6.0f; x += 0.37f) {
    EXPECT_NEAR(sin(x), std::sin(x), 1e-6f) << x;
    EXPECT_NEAR(cos(x), std::cos(x), 1e-6f) << x;
    EXPECT_NEAR(atan2(x, 1.5f), std::atan2(x, 1.5f), 1e-6f) << x;
  }
  EXPECT_NEAR(tan(1.0f), std::tan(1.0f), 1e-6f);
  EXPECT_NEAR(asin(0.3f), std::asin(0.3f), 1e-6f);
  EXPECT_NEAR(acos(-0.3f), std::acos(-0.3f), 1e-6f);
  EXPECT_FLOAT_EQ(pow(0.5f, 2.2f), std::pow(0.5f, 2.2f));
  EXPECT_FLOAT_EQ(exp2(log2(3.0f)), 3.0f);
}

void expectSameTurn(const glm::quat& a, const glm::quat& b) {
  EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-6f) << "(" << a.w << " " << a.x << " " << a.y << " " << a.z << ")";
}

TEST(Maths, AngleAxisTurnsAsGlmDoes) {
  const glm::vec3 axis = glm::normalize(glm::vec3(1, 2, -0.5f));
  expectSameTurn(angleAxis(1.2f, axis), glm::angleAxis(1.2f, axis));
  EXPECT_NEAR(glm::length(angleAxis(0.5f, glm::vec3(0, 1, 0)) * glm::vec3(0, 0, 1) -
                          glm::vec3(std::sin(0.5f), 0, std::cos(0.5f))),
              0.0f, 1e-6f);
}

TEST(Maths, SlerpTakesTheShortWayBetweenTwoTurns) {
  const glm::vec3 up(0, 1, 0);
  const glm::quat from = angleAxis(0.2f, up);
  const glm::quat to = angleAxis(1.4f, up);
  expectSameTurn(slerp(from, to, 0.5f), angleAxis(0.8f, up));
  expectSameTurn(slerp(from, -to, 0.25f), angleAxis(0.5f, up));  // the same end, written the long way round
  expectSameTurn(slerp(from, to, 0.0f), from);
  expectSameTurn(slerp(from, to, 1.0f), to);
  expectSameTurn(slerp(from, from, 0.5f), from);  // no angle between them: no division by a vanishing sine
}

TEST(Maths, PerspectiveIsGlmsLeftHandedProjection) {
  const glm::mat4 ours = perspective(1.0f, 0.5625f, 0.3f, 1000.0f);
  const glm::mat4 glms = glm::perspectiveLH_NO(1.0f, 0.5625f, 0.3f, 1000.0f);
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row)
      EXPECT_NEAR(ours[column][row], glms[column][row], 1e-4f * (1 + std::abs(glms[column][row])))
          << column << "," << row;
}

}  // namespace
}  // namespace engine::maths
