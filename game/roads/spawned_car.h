#pragma once

namespace engine {
class Spline;
class Transform;
}  // namespace engine

namespace jamless {

class CarSpawner;

// What a spawn point asks of the car it has just made. The traffic's car implements it; the spawn point, a piece of
// the road network, knows the car by this alone.
class SpawnedCar {
 public:
  // Off along `spline` from `from` towards `target`, forward or backward.
  virtual void leaveSpawner(CarSpawner& from, engine::Spline* spline, engine::Transform* target, bool forward) = 0;

 protected:
  ~SpawnedCar() = default;
};

}  // namespace jamless
