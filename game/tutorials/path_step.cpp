#include "game/tutorials/path_step.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/widgets.h"
#include "game/session/game_session.h"
#include "game/tutorials/hand_marker.h"
#include "game/tutorials/tutorial_look.h"
#include "game/tutorials/tutorial_manager.h"

namespace jamless {

namespace {
// The fingertip walks a little above the ground, over the guide.
constexpr glm::vec3 kHandLift{0, 1, 0};
}  // namespace

void PathStep::onStart() {
  engine::GameObject& shown = gameObject().createChild("Shown");
  shown_ = shown;
  AddCourseLook(shown, course);
  engine::GameObject& hand = AddHandLook(shown);
  auto& marker = hand.addComponent<HandMarker>();
  marker.moveSpeed = kHandSpeed;
  std::vector<glm::vec3> walk;
  for (const glm::vec3& at : course) walk.push_back(at + kHandLift);
  marker.walk(std::move(walk));
}

void PathStep::onFrame() {
  const auto& state = GameSession::Of(*engine()).playerState;
  if (!state || *state != PlayerState::play) return;
  const engine::Input& input = engine()->input();
  // The press that pressed the step's button, or any on the interface, is not the player drawing.
  if (input.mouseButtonDown(0)) pressOnMap_ = !engine::pointerOverWidget(*engine());
  if (!input.mouseButton(0) || !pressOnMap_) return;
  if (shown_) engine()->destroy(*shown_);
  shown_ = nullptr;
  setEnabled(false);
  if (manager) manager->stepCompleted();
}

}  // namespace jamless
