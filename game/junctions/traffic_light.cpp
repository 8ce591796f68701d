/*
 * Keeps one light's lamp picture, markers and colliders in step with its state, skipping parts
 * that are absent. advance() changes the state and redraws through showLamp, while place() leaves
 * the state alone and only shows the lamp object, whose picture onStart and advance have kept up
 * to date even while it was hidden.
 */
#include "game/junctions/traffic_light.h"

#include "engine/core/game_object.h"
#include "engine/physics/colliders.h"
#include "engine/render/renderers.h"

namespace jamless {

namespace {
void setShown(const engine::Ref<engine::GameObject>& object, bool active) {
  if (object) object->setActive(active);
}
}  // namespace

void TrafficLight::onStart() {
  showOffer();
  showLamp();
}

void TrafficLight::showOffer() {
  setShown(arrow, isOffered);
  setShown(pointer, isOffered);
  // Withdrawing hides the lamp, but offering does not show it; place() does.
  if (!isOffered) setShown(lamp, false);
  if (auto* tap = gameObject().getComponent<engine::CapsuleCollider>()) tap->setEnabled(isOffered);
}

void TrafficLight::advance() {
  static constexpr State kNext[] = {State::yellow, State::green, State::yellow2, State::red};
  state = kNext[static_cast<int>(state)];
  if (isPlaced && stopCollider) stopCollider->setEnabled(state == State::red || state == State::yellow);
  showLamp();
}

void TrafficLight::showLamp() {
  // Both yellow states share sprite 2, and green, which is state 2, takes sprite 1.
  static constexpr std::size_t kSprite[] = {0, 2, 1, 2};  // by State
  const std::size_t sprite = kSprite[static_cast<int>(state)];
  engine::GameObject* shown = lamp && lamp->childCount() > 0 ? lamp->child(0) : nullptr;
  auto* renderer = shown ? shown->getComponent<engine::SpriteRenderer>() : nullptr;
  if (renderer && sprite < sprites.size()) renderer->setSprite(sprites[sprite]);
}

void TrafficLight::place() {
  if (buildBox) buildBox->setEnabled(false);
  setShown(arrow, false);
  setShown(pointer, false);
  setShown(lamp, true);
  if (state == State::red && stopCollider) stopCollider->setEnabled(true);
  isPlaced = true;
}

}  // namespace jamless
