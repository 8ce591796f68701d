#include "game/traffic/passing_zone_sensor.h"

#include "engine/physics/physics.h"
#include "game/traffic/car.h"

namespace jamless {

bool PassingZoneSensor::isPassingZone(const engine::Collider& other) const {
  return (engine::layerBit(other.layer()) & zoneLayers) != 0;
}

void PassingZoneSensor::onTriggerEnter(engine::Collider& other) {
  if (car && isPassingZone(other)) car->inJunctionBox = true;
}

void PassingZoneSensor::onTriggerExit(engine::Collider& other) {
  if (!car || !isPassingZone(other)) return;
  Car& leaving = *car;
  leaving.toldToGoFirst = false;
  leaving.yielding = false;
  leaving.inJunctionBox = false;
  leaving.heldByOtherCar = false;
  leaving.metPlacedLight = false;
  leaving.lightBonusElapsedSeconds = 0;
  leaving.lightQueuePlace = 0;
  leaving.metLight = nullptr;
}

}  // namespace jamless
