/*
 * Turns trigger contacts with colliders on the layers in zoneLayers into enter and leave calls on
 * the car; without a car, contacts do nothing.
 */
#include "game/traffic/passing_zone_sensor.h"

#include "engine/physics/physics.h"
#include "game/traffic/car.h"

namespace jamless {

bool PassingZoneSensor::isPassingZone(const engine::Collider& other) const {
  return (engine::layerBit(other.layer()) & zoneLayers) != 0;
}

void PassingZoneSensor::onTriggerEnter(engine::Collider& other) {
  if (car && isPassingZone(other)) car->enterJunctionBox();
}

void PassingZoneSensor::onTriggerExit(engine::Collider& other) {
  if (car && isPassingZone(other)) car->leaveJunctionBox();
}

}  // namespace jamless
