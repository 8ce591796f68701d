#include "game/presentation/spinner.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"

namespace jamless {
namespace {

// Where the object's local axes point after `seconds` of play at `timeScale`.
glm::mat3 TurnedAfter(Spinner::Axis axis, float timeScale, float seconds) {
  engine::Engine engine;
  engine.time().setTimeScale(timeScale);
  auto& spinner = engine.createObject("marker").addComponent<Spinner>();
  spinner.axis = axis;
  spinner.degreesPerSecond = 90;
  for (int i = 0; i < static_cast<int>(seconds * 50); ++i) engine.advance(0.02f);
  return glm::mat3_cast(spinner.transform().rotation());
}

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-3f) << "component " << i;
}

TEST(Spinner, TurnsAboutItsAxisByGameTime) {
  // A quarter turn in a second of game time; none while the game stands still.
  ExpectNear(TurnedAfter(Spinner::Axis::Y, 1, 1)[2], {1, 0, 0});
  ExpectNear(TurnedAfter(Spinner::Axis::X, 1, 1)[1], {0, 0, 1});
  ExpectNear(TurnedAfter(Spinner::Axis::Z, 1, 1)[0], {0, 1, 0});
  ExpectNear(TurnedAfter(Spinner::Axis::Y, 0, 1)[2], {0, 0, 1});
  ExpectNear(TurnedAfter(Spinner::Axis::Y, 2, 0.5f)[2], {1, 0, 0});
}

TEST(Spinner, AnAxisOutsideTheThreeDoesNothing) {
  for (int bad : {3, -1, 7}) {
    const glm::mat3 turned = TurnedAfter(static_cast<Spinner::Axis>(bad), 1, 1);
    for (int i = 0; i < 3; ++i) ExpectNear(turned[i], glm::mat3(1.0f)[i]);
  }
}

}  // namespace
}  // namespace jamless
