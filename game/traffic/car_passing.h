#pragma once
#include <cstdint>

#include "engine/core/component.h"

namespace jamless {

class CarControllerNew;

// The car's trigger volume: inside a junction's passing zone the car counts as crossing; leaving the zone clears
// its crossing state and re-arms its light bonus.
class CarPassing : public engine::ComponentOf<CarPassing> {
 public:
  std::uint32_t PassingLayerMask = 0;
  std::uint32_t CarLayerMask = 0;
  engine::Ref<CarControllerNew> _ncc;

  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerExit(engine::Collider& other) override;

 private:
  bool isPassingZone(const engine::Collider& other) const;
};

}  // namespace jamless
