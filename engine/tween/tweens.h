#pragma once

namespace engine {

class Engine;

// Value tweens driven by the frame loop.
class Tweens {
 public:
  explicit Tweens(Engine& engine) : engine_(engine) {}
  void advance(float /*scaledDelta*/, float /*realDelta*/) {}

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace engine
