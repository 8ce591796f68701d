#pragma once
#include "engine/core/component.h"

namespace jamless {

// A car as its junction sees it. The car puts itself in a junction's queues (Junction::addWaiting, addToGate) when
// its way across is occupied; from then on the junction asks it these questions and, when its turn comes, releases
// it. The traffic's car implements them; the junction writes nothing of the car.
class QueuedCar : public engine::Component {
 public:
  // Standing at its gate, waiting to be released.
  virtual bool queuedAtGate() const = 0;
  // Inside the junction's passing zone, or released and not yet out of it: it counts as crossing.
  virtual bool inJunctionBox() const = 0;
  // Met a placed light while queued: such a car goes at once.
  virtual bool metPlacedLight() const = 0;
  // Its turn: it drives on at its own speed, blending in from the junction speed over `blendSeconds`.
  virtual void release(float blendSeconds) = 0;
};

}  // namespace jamless
