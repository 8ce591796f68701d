/*
 * Sets the global time scale frame by frame once startExecution has been called. Its clock is the
 * unscaled time, counted from the first frame after that call, so the scale it sets does not
 * affect its own progress.
 */
#include "game/traffic/initial_traffic_creator.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace jamless {

void InitialTrafficCreator::startExecution(float totalTime) {
  realSecondsLimit = totalTime;
  executionStarted = true;
}

void InitialTrafficCreator::onFrame() {
  if (!executionStarted) return;
  engine::Time& time = engine()->time();
  if (!started_) {
    startedAt_ = static_cast<float>(time.unscaledTime());
    time.setTimeScale(fastTimeScale);
    started_ = true;
  }
  if (completed_) return;

  realSecondsElapsed = static_cast<float>(time.unscaledTime()) - startedAt_;

  const float half = realSecondsLimit * 0.5f;
  const float span = realSecondsLimit - half;
  const float t = span > 0 ? std::clamp((realSecondsElapsed - half) / span, 0.0f, 1.0f) : 0.0f;
  // Example: with fastTimeScale 8 and a limit of 10 s, the scale is 8 up to 5 s, about 4 just
  // after, and 4 + (1 - 4) * 0.5 = 2.5 at 7.5 s.
  const float start = t > 0 ? fastTimeScale * 0.5f : fastTimeScale;
  time.setTimeScale(start + (1.0f - start) * t);

  if (realSecondsElapsed >= realSecondsLimit || remoteStop) {
    time.setTimeScale(1);
    completed_ = true;
  }
}

}  // namespace jamless
