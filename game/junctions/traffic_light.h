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
  // What the lamp shows: red, then yellow before green, green, then yellow before red.
  enum class State : std::int32_t { red = 0, yellow = 1, green = 2, yellow2 = 3 };
  enum class Group : std::int32_t { A = 0, B = 1, C = 2 };

  bool isPlaced = false;   // placed by the player
  bool isOffered = false;  // offered as a build spot
  State state = State::red;
  Group group = Group::A;
  engine::Ref<engine::GameObject> lamp;  // the lamp; its first child shows the state
  engine::Ref<engine::MeshRenderer> buildBox;
  engine::Ref<engine::GameObject> arrow;
  engine::Ref<engine::GameObject> pointer;
  std::vector<std::string> sprites;  // red, green, yellow
  engine::Ref<engine::BoxCollider> stopCollider;

  void onStart() override;
  // Shows the build-spot markers and the tap collider while offered, hides them otherwise.
  void showOffer();
  // Advances the lamp one state: red, yellow, green, yellow2, red.
  void advance();
  void showLamp();
  // Switches the light on at its site, for the build tool and the light tutorial.
  void place();
};

}  // namespace jamless
