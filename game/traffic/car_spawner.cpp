/*
 * Creates cars from a template at the spawner's own pose, up to a maximum, and sets each one up to
 * drive its start spline. The limit counts the entries of the car list, so a car that is gone has
 * to be taken off by one of the forget methods before another can take its place.
 */
#include "game/traffic/car_spawner.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/spline/spline_follower.h"
#include "game/session/game_session.h"
#include "game/traffic/car.h"

namespace jamless {

void CarSpawner::spawnCar(engine::Transform* carTarget) {
  if (static_cast<int>(cars.size()) >= maxCars || !carTemplate) return;
  engine::GameObject& car =
      engine()->instantiate(*carTemplate, transform().position(), transform().rotation());
  // Listed before the check for a Car component, so an instance without one still counts towards
  // the limit.
  cars.emplace_back(car.transform());
  GameSession::Of(*engine()).publish(CarSpawned{car.transform().sequence(), this});

  auto* controller = car.getComponent<Car>();
  if (!controller) return;
  controller->spawnPoint = this;
  controller->paintCalm();
  controller->body = isForward ? controller->rightBody : controller->leftBody;
  if (controller->rightBody) controller->rightBody->gameObject().setActive(isForward);
  if (controller->leftBody) controller->leftBody->gameObject().setActive(!isForward);
  controller->target = carTarget;
  if (controller->follower) putOnSpline(*controller->follower, spline, isForward);
  controller->direction = isForward ? Car::Direction::forward : Car::Direction::backward;
}

void CarSpawner::forgetCar(const engine::Transform& car) {
  auto found = std::find_if(cars.begin(), cars.end(), [&](const auto& entry) { return entry.get() == &car; });
  if (found != cars.end()) cars.erase(found);
}

void CarSpawner::forgetVanishedCars() {
  std::erase_if(cars, [](const auto& car) { return !car; });
}

}  // namespace jamless
