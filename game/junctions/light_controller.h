#pragma once
#include <vector>

#include "engine/core/component.h"

namespace jamless {

class TrafficLight;

// The lights of one junction entry.
struct LightSet {
  std::vector<engine::Ref<TrafficLight>> lights;
};

// Switches a junction's lights together: group A and group B take turns at green, with a yellow phase between
// them. The cycle runs on the first entry's lights; group C lights follow every switch without steering it.
class LightController : public engine::ComponentOf<LightController> {
 public:
  std::vector<LightSet> sets;
  float greenSecondsA = 5;
  float greenSecondsB = 10;
  float yellowSeconds = 0;  // set by the level template

  // The first lamps must be set before the lights first show them.
  int executionOrder() const override { return -1; }
  void onStart() override;
  void onFrame() override;

  // The green time of the group `light` belongs to, as the light's pop-up menu sets it.
  void setGreenSeconds(const TrafficLight& light, float seconds);

 private:
  float greenElapsedA_ = 0;
  float greenElapsedB_ = 0;
  float yellowElapsed_ = 0;
};

}  // namespace jamless
