#include "game/traffic/initial_traffic_creator.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "game/traffic/car_controller.h"

namespace jamless {

void InitialTrafficCreator::StartExecution(float totalTime) {
  RealTimeLimit = totalTime;
  ExecutionStarted = true;
}

void InitialTrafficCreator::onFrame() {
  if (!ExecutionStarted) return;
  engine::Time& time = engine()->time();
  if (!_isStarted) {
    BeginningTime = static_cast<float>(time.unscaledTime());
    time.setTimeScale(FastTimeScale);
    _isStarted = true;
  }
  if (_isCompleted) return;

  allCars = engine()->findAll<CarControllerNew>();
  CurrentTime = static_cast<float>(time.unscaledTime());
  _realTimeElapsed = CurrentTime - BeginningTime;

  const float half = RealTimeLimit * 0.5f;
  const float span = RealTimeLimit - half;
  const float t = span > 0 ? std::clamp((_realTimeElapsed - half) / span, 0.0f, 1.0f) : 0.0f;
  const float start = t > 0 ? FastTimeScale * 0.5f : FastTimeScale;
  time.setTimeScale(start + (1.0f - start) * t);

  if (_realTimeElapsed >= RealTimeLimit || RemoteStop) {
    time.setTimeScale(1);
    _isCompleted = true;
  }
}

}  // namespace jamless
