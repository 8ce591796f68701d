#pragma once

namespace engine {

class Engine;

// Colliders, ray casts and trigger volumes.
class Physics {
 public:
  explicit Physics(Engine& engine) : engine_(engine) {}
  // Runs trigger enter/exit once per physics step.
  void stepTriggers() {}

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace engine
