#pragma once
#include "engine/core/component.h"

namespace jamless {

// Fast-forwards the first seconds of traffic behind the main menu: the global time scale starts at
// fastTimeScale, halves at the half-way point of realSecondsLimit and falls linearly to 1 at its end. Real time
// throughout, so the phase lasts realSecondsLimit seconds whatever the scale.
class InitialTrafficCreator : public engine::ComponentOf<InitialTrafficCreator> {
 public:
  bool remoteStop = false;  // ends the fast-forward at once
  float realSecondsElapsed = 0;
  float realSecondsLimit = 0;
  float fastTimeScale = 1;
  bool executionStarted = false;

  void startExecution(float totalTime);
  void onFrame() override;

  // The fast-forward is over: the time scale is back at 1 and left alone.
  bool completed() const { return completed_; }

 private:
  float startedAt_ = 0;
  bool started_ = false;
  bool completed_ = false;
};

}  // namespace jamless
