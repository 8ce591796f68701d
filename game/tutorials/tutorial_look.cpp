#include "game/tutorials/tutorial_look.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/transform.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/renderers.h"

namespace jamless {

namespace {

// The course lies over the level's roads and the player's (whose top is at 0.25), under the hand.
constexpr float kCourseHeight = 0.4f;
constexpr float kCourseWidth = 6;
constexpr float kDashLength = 4;
constexpr float kDashGap = 3;
constexpr float kArrowLength = 2.4f;
constexpr float kArrowWidth = 2;

struct Looks {
  engine::MaterialRef skin = engine::makeMaterial("tutorial_hand", engine::srgb(0xffe3c8));
  engine::MaterialRef cuff = engine::makeMaterial("tutorial_cuff", engine::srgb(0x3d6fb6));
  engine::MaterialRef course = engine::makeMaterial("tutorial_course", engine::srgb(0xffffff, 0.55f));
  engine::MaterialRef arrow = engine::makeMaterial("tutorial_arrow", engine::srgb(0xffd23f));
};

const Looks& TheLooks() {
  static const Looks looks;
  return looks;
}

}  // namespace

engine::GameObject& AddHandLook(engine::GameObject& parent) {
  const Looks& looks = TheLooks();
  engine::GameObject& hand = parent.createChild("Hand");
  // Twice life size, so that it reads on a phone from the camera's height.
  hand.transform().setLocalScale(glm::vec3(2));
  // The finger points down and a little forward at the spot, the palm and cuff above it lean back, so that the
  // tilted camera sees the whole hand beside what it points at.
  const glm::quat lean = engine::eulerToQuat({-25, 0, 0});
  engine::addMeshShape(hand, "Finger", "capsule", looks.skin, lean * glm::vec3(0, 2, 0), {1.4f, 2, 1.4f}, lean);
  engine::addMeshShape(hand, "Palm", "cube", looks.skin, lean * glm::vec3(0.6f, 5.5f, 0), {3.4f, 3.6f, 1.6f}, lean);
  engine::addMeshShape(hand, "Thumb", "capsule", looks.skin, lean * glm::vec3(-1.6f, 5, 0.2f), {1.2f, 1.2f, 1.2f},
                       lean * engine::eulerToQuat({0, 0, 40}));
  engine::addMeshShape(hand, "Cuff", "cube", looks.cuff, lean * glm::vec3(0.6f, 8, 0), {3.8f, 1.6f, 2}, lean);
  return hand;
}

engine::GameObject& AddCourseLook(engine::GameObject& parent, const std::vector<glm::vec3>& course) {
  const Looks& looks = TheLooks();
  engine::GameObject& drawn = parent.createChild("Course");
  for (std::size_t i = 1; i < course.size(); ++i) {
    const glm::vec3 from = drawn.transform().inverseTransformPoint(course[i - 1]);
    const glm::vec3 to = drawn.transform().inverseTransformPoint(course[i]);
    const glm::vec3 flat{to.x - from.x, 0, to.z - from.z};
    const float length = glm::length(flat);
    if (length <= 0) continue;
    const glm::vec3 along = flat / length;
    const glm::quat facing = engine::lookRotation(along);
    // Dashes with an arrow in every gap, the last dash cut short at the stretch's end.
    for (float start = 0; start < length; start += kDashLength + kDashGap) {
      const float dash = std::min(kDashLength, length - start);
      const glm::vec3 middle = from + along * (start + dash / 2) + glm::vec3(0, kCourseHeight / 2, 0);
      engine::addMeshShape(drawn, "Dash", "cube", looks.course, middle, {kCourseWidth, kCourseHeight, dash}, facing);
      const float gap = start + kDashLength + kDashGap / 2;
      if (gap < length)
        engine::addMeshShape(drawn, "Arrow", "arrow", looks.arrow,
                             from + along * gap + glm::vec3(0, kCourseHeight, 0),
                             {kArrowWidth, 0.1f, kArrowLength}, facing);
    }
  }
  return drawn;
}

}  // namespace jamless
