#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
// A car at a light reads its controller's green times too.
#include "game/junctions/light_controller.h"

namespace engine {
class BoxCollider;
class MeshRenderer;
}  // namespace engine

namespace jamless {

// One light head at a junction entry. Until the player places it, it is a build spot; once placed, its stop
// collider holds cars up while the lamp is red or about to turn green.
class TrafficLight : public engine::ComponentOf<TrafficLight> {
 public:
  enum class Type : std::int32_t { red = 0, yellow = 1, green = 2, yellow2 = 3 };
  enum class Direction : std::int32_t { forward = 0, backward = 1 };
  enum class LightType : std::int32_t { A = 0, B = 1, C = 2 };

  bool isActivate = false;        // placed by the player
  bool isCreateActivate = false;  // offered as a build spot
  Type type = Type::red;
  Direction direction = Direction::backward;
  LightType lightType = LightType::A;
  engine::Ref<engine::GameObject> lightObject;  // the lamp; its first child shows the state
  engine::Ref<engine::MeshRenderer> lightBox;
  engine::Ref<engine::GameObject> arrow;
  engine::Ref<engine::GameObject> pointer;
  std::vector<std::string> sprites;  // red, green, yellow
  engine::Ref<engine::BoxCollider> colliderForCar;

  void onStart() override;
  // Shows the build-spot markers and the tap collider while offered, hides them otherwise.
  void SetFirstSettings();
  // Advances the lamp one state: red, yellow, green, yellow2, red.
  void ChangeLight();
  void ChangeLightUi();
  // Switches the light on at its site, for the build tool and the light tutorial.
  void Place();
};

}  // namespace jamless
