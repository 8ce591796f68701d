#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace jamless {

class CarControllerNew;

// Fast-forwards the first seconds of traffic behind the main menu: the global time scale starts at
// FastTimeScale, halves at the half-way point of RealTimeLimit and falls linearly to 1 at its end. Real time
// throughout, so the phase lasts RealTimeLimit seconds whatever the scale.
class InitialTrafficCreator : public engine::ComponentOf<InitialTrafficCreator> {
 public:
  bool RemoteStop = false;
  float _realTimeElapsed = 0;
  float RealTimeLimit = 0;
  float FastTimeScale = 1;
  float BeginningTime = 0;
  float CurrentTime = 0;
  bool _isCompleted = false;
  bool _isStarted = false;
  float DestroyPercent = 0;
  engine::Ref<engine::Transform> TapToPlayUI;
  std::vector<CarControllerNew*> allCars;
  bool ExecutionStarted = false;

  void StartExecution(float totalTime);
  void onFrame() override;
};

}  // namespace jamless
