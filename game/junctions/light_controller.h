#pragma once
#include <vector>

#include "engine/core/component.h"

namespace jamless {

class TrafficLight;

struct LightAndJunction {
  std::vector<engine::Ref<TrafficLight>> allLights;
};

// Switches a junction's lights together: group A and group B take turns at green, with a yellow phase between
// them. The cycle runs on the first entry's lights; group C lights follow every switch without steering it.
class LightController : public engine::ComponentOf<LightController> {
 public:
  std::vector<LightAndJunction> allJunctionsAndLights;
  float ATypeLightsElapsedTime = 0;
  float ATypeLightGreenTime = 5;
  float BTypeLightsElapsedTime = 0;
  float BTypeLightGreenTime = 10;
  float YellowLightElapsedTime = 0;
  float YellowLightTime = 0;  // set by the level template

  // The first lamps must be set before the lights first show them.
  int executionOrder() const override { return -1; }
  void onStart() override;
  void onFrame() override;

  // The green time of the group `light` belongs to, as the light's pop-up menu sets it.
  void SetGreenTime(const TrafficLight& light, float seconds);
};

}  // namespace jamless
