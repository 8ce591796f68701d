#pragma once
#include <algorithm>
#include <cstdint>

namespace engine {

// The engine's clocks. Scaled time follows the global time scale, real time does not;
// both advance only by the deltas a host hands to the frame loop.
class Time {
 public:
  float timeScale() const { return timeScale_; }
  void setTimeScale(float scale) { timeScale_ = std::max(0.0f, scale); }

  // Inside a physics step this is the fixed step, as the step's callbacks expect.
  float deltaTime() const { return inPhysicsStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  double timeSinceLevelLoad() const { return time_ - levelLoadTime_; }
  std::int64_t frameCount() const { return frameCount_; }

  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void setFixedDeltaTime(float step) { fixedDeltaTime_ = std::max(1e-4f, step); }
  float maximumDeltaTime() const { return maximumDeltaTime_; }
  void setMaximumDeltaTime(float limit) { maximumDeltaTime_ = std::max(1e-4f, limit); }
  // A wish for the host; -1 means "as fast as the display allows".
  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

 private:
  friend class Engine;
  float timeScale_ = 1.0f;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  double levelLoadTime_ = 0.0;
  double physicsTime_ = 0.0;
  std::int64_t frameCount_ = 0;
  float fixedDeltaTime_ = 0.02f;
  float maximumDeltaTime_ = 1.0f / 3.0f;
  int targetFrameRate_ = -1;
  bool inPhysicsStep_ = false;
};

}  // namespace engine
