/*
 * Creates cars from the template at the spawner's own place, lists them, announces each to the
 * session and sends it off along the spline. Entries leave the list by forgetCar or, once their
 * car is gone, by forgetVanishedCars.
 */
#include "game/roads/car_spawner.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/spline/spline_follower.h"
#include "game/roads/spawned_car.h"
#include "game/session/game_session.h"

namespace jamless {

void CarSpawner::spawnCar(engine::Transform* carTarget) {
  // Vanished cars count towards the limit until forgetVanishedCars drops them.
  if (static_cast<int>(cars.size()) >= maxCars || !carTemplate) return;
  engine::GameObject& car = engine()->instantiate(*carTemplate, transform().position(), transform().rotation());
  cars.emplace_back(car.transform());
  GameSession::Of(*engine()).publish(CarSpawned{car.transform().sequence(), this});

  if (auto* spawned = car.getComponent<SpawnedCar>()) spawned->leaveSpawner(*this, spline, carTarget, isForward);
}

void CarSpawner::forgetCar(const engine::Transform& car) {
  auto found = std::find_if(cars.begin(), cars.end(), [&](const auto& entry) { return entry.get() == &car; });
  if (found != cars.end()) cars.erase(found);
}

void CarSpawner::forgetVanishedCars() {
  std::erase_if(cars, [](const auto& car) { return !car; });
}

}  // namespace jamless
