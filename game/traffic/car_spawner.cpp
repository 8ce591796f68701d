#include "game/traffic/car_spawner.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/spline/spline_follower.h"
#include "game/session/game_session.h"
#include "game/traffic/car_controller.h"

namespace jamless {

void CarSpawner::SpawnCar(engine::Transform* carTarget) {
  if (static_cast<int>(cars.size()) >= maxCarCount || !carModel) return;
  engine::GameObject& car =
      engine()->instantiate(*carModel, transform().position(), transform().rotation(), tempTransform.get());
  cars.emplace_back(car.transform());
  GameSession::Of(*engine()).publish(CarSpawned{car.transform().sequence(), this});

  auto* controller = car.getComponent<CarControllerNew>();
  if (!controller) return;
  controller->spawnPoint = this;
  controller->SetFirstColor();
  controller->carModel = isForward ? controller->rightCar : controller->leftCar;
  if (controller->rightCar) controller->rightCar->gameObject().setActive(isForward);
  if (controller->leftCar) controller->leftCar->gameObject().setActive(!isForward);
  controller->target = carTarget;
  if (controller->follower) PutOnSpline(*controller->follower, spline, isForward);
  controller->direction = isForward ? CarControllerNew::Direction::forward : CarControllerNew::Direction::backward;
}

void CarSpawner::RemoveCar(const engine::Transform& car) {
  auto found = std::find_if(cars.begin(), cars.end(), [&](const auto& entry) { return entry.get() == &car; });
  if (found != cars.end()) cars.erase(found);
}

void CarSpawner::ForgetVanishedCars() {
  std::erase_if(cars, [](const auto& car) { return !car; });
}

}  // namespace jamless
