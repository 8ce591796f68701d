#pragma once
#include <cstdint>

#include "engine/core/component.h"

namespace jamless {

// What a car reads of a light head: placed or not, its lamp and its group. The light cycle itself comes with the
// traffic lights.
class TrafficLight : public engine::ComponentOf<TrafficLight> {
 public:
  enum class Type : std::int32_t { red = 0, yellow = 1, green = 2, yellow2 = 3 };
  enum class Direction : std::int32_t { forward = 0, backward = 1 };
  enum class LightType : std::int32_t { A = 0, B = 1, C = 2 };

  bool isActivate = false;
  Type type = Type::red;
  Direction direction = Direction::backward;
  LightType lightType = LightType::A;
};

// The green times of a junction's two light groups.
class LightController : public engine::ComponentOf<LightController> {
 public:
  float ATypeLightGreenTime = 5;
  float BTypeLightGreenTime = 10;
};

}  // namespace jamless
