#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {
class Spline;
}

namespace jamless {

// Creates the cars of a spawn point on its start road and keeps the ones still alive, oldest first.
class CarSpawner : public engine::ComponentOf<CarSpawner> {
 public:
  engine::Ref<engine::Spline> spline;
  bool isForward = true;
  engine::Ref<engine::GameObject> carTemplate;  // root of the car template
  std::vector<engine::Ref<engine::Transform>> cars;
  int maxCars = 5;

  void spawnCar(engine::Transform* carTarget);
  void forgetCar(const engine::Transform& car);
  // Drops entries whose car no longer exists, so that a lost car never blocks the spawner.
  void forgetVanishedCars();
};

}  // namespace jamless
