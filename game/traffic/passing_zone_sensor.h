#pragma once
#include <cstdint>

#include "engine/core/component.h"

namespace jamless {

class Car;

// The car's trigger volume: inside a junction's passing zone the car counts as crossing; leaving the zone clears
// its crossing state and re-arms its light bonus.
class PassingZoneSensor : public engine::ComponentOf<PassingZoneSensor> {
 public:
  std::uint32_t zoneLayers = 0;
  engine::Ref<Car> car;

  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerExit(engine::Collider& other) override;

 private:
  bool isPassingZone(const engine::Collider& other) const;
};

}  // namespace jamless
