/*
 * Marks the linked car as crossing when its trigger meets a collider on a masked layer, and resets
 * its waiting, light and bonus state when that contact ends.
 */
#include "game/traffic/car_passing.h"

#include "engine/physics/physics.h"
#include "game/traffic/car_controller.h"

namespace jamless {

bool CarPassing::isPassingZone(const engine::Collider& other) const {
  // The layer number becomes a single bit, so the default mask of 0 matches nothing.
  return (engine::layerBit(other.layer()) & PassingLayerMask) != 0;
}

void CarPassing::onTriggerEnter(engine::Collider& other) {
  if (_ncc && isPassingZone(other)) _ncc->PassingInJunction = true;
}

void CarPassing::onTriggerExit(engine::Collider& other) {
  if (!_ncc || !isPassingZone(other)) return;
  CarControllerNew& car = *_ncc;
  car._isWaitingFromAnotherCarSetOutside = false;
  car._isWaitingForAnotherCar = false;
  car.PassingInJunction = false;
  car.StoppedByAnotherCar = false;
  car.IsLight2 = false;
  car._lightBonusElapsedTime = 0;
  car.MyTrafficLightIndex = 0;
  car.TouchedTrafficLight = nullptr;
}

}  // namespace jamless
