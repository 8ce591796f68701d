#include "game/junctions/traffic_light.h"

#include "engine/core/game_object.h"
#include "engine/physics/colliders.h"
#include "engine/render/renderers.h"

namespace jamless {

namespace {
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (object) object->setActive(active);
}
}  // namespace

void TrafficLight::onStart() {
  SetFirstSettings();
  ChangeLightUi();
}

void TrafficLight::SetFirstSettings() {
  SetActive(arrow, isCreateActivate);
  SetActive(pointer, isCreateActivate);
  if (!isCreateActivate) SetActive(lightObject, false);
  if (auto* tap = gameObject().getComponent<engine::CapsuleCollider>()) tap->setEnabled(isCreateActivate);
}

void TrafficLight::ChangeLight() {
  static constexpr Type kNext[] = {Type::yellow, Type::green, Type::yellow2, Type::red};
  type = kNext[static_cast<int>(type)];
  if (isActivate && colliderForCar) colliderForCar->setEnabled(type == Type::red || type == Type::yellow);
  ChangeLightUi();
}

void TrafficLight::ChangeLightUi() {
  static constexpr std::size_t kSprite[] = {0, 2, 1, 2};  // by Type
  const std::size_t sprite = kSprite[static_cast<int>(type)];
  engine::GameObject* lamp = lightObject && lightObject->childCount() > 0 ? lightObject->child(0) : nullptr;
  auto* renderer = lamp ? lamp->getComponent<engine::SpriteRenderer>() : nullptr;
  if (renderer && sprite < sprites.size()) renderer->setSprite(sprites[sprite]);
}

void TrafficLight::Place() {
  if (lightBox) lightBox->setEnabled(false);
  SetActive(arrow, false);
  SetActive(pointer, false);
  SetActive(lightObject, true);
  if (type == Type::red && colliderForCar) colliderForCar->setEnabled(true);
  isActivate = true;
}

}  // namespace jamless
