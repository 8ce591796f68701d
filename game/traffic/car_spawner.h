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
  engine::Ref<engine::Transform> mainTarget;
  int mainTargetPercent = 80;
  float spawnTime = 2;
  int carSpawnDistanceMin = 20;
  int carSpawnDistanceMax = 50;
  engine::Ref<engine::Transform> tempTransform;
  engine::Ref<engine::Spline> spline;
  bool isForward = true;
  engine::Ref<engine::GameObject> carModel;  // root of the car template
  std::vector<engine::Ref<engine::Transform>> cars;
  int maxCarCount = 5;

  void SpawnCar(engine::Transform* carTarget);
  void RemoveCar(const engine::Transform& car);
  // Drops entries whose car no longer exists, so that a lost car never blocks the spawner.
  void ForgetVanishedCars();
};

}  // namespace jamless
