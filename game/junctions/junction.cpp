/*
 * Holds cars at a junction and lets them go in turn. A queued car is listed in waitingCars_ and in
 * its gate's queue; a release takes it out of both and adds it to releasedCars_, which checkJam
 * counts and prunes. Each frame updates the jam first, then lets go at most one car that met a
 * light, then runs the timer that leads to releaseTick.
 */
#include "game/junctions/junction.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/invariant.h"
#include "engine/services/random.h"

namespace jamless {

namespace {
void eraseFirst(Junction::CarList& list, const QueuedCar* car) {
  auto found = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.get() == car; });
  if (found != list.end()) list.erase(found);
}
}  // namespace

void Junction::addWaiting(QueuedCar& car) {
  if (std::none_of(waitingCars_.begin(), waitingCars_.end(), [&](const auto& entry) { return entry.get() == &car; }))
    waitingCars_.emplace_back(car);
}

void Junction::addToGate(QueuedCar& car, int gateNumber) {
  // A number outside 1 to 4 is ignored, and unlike addWaiting this does not look for duplicates.
  if (gateNumber >= 1 && gateNumber <= kGates) gates_[gateNumber - 1].emplace_back(car);
}

void Junction::onStart() {
  waitingCars_.clear();
  releasedCars_.clear();
  releaseInterval_ = drawReleaseInterval();
}

void Junction::onFrame() {
  checkJam();
  releaseCarFromLight();
  if (waitingCars_.empty()) {
    // The timer stands at 0 while nobody waits, so the first car to arrive waits a full interval.
    sinceRelease_ = 0;
    return;
  }
  sinceRelease_ += engine()->time().deltaTime();
  if (sinceRelease_ >= releaseInterval_) {
    releaseTick();
    // Restarts even when the tick let nobody go, as in a jam.
    sinceRelease_ = 0;
    releaseInterval_ = drawReleaseInterval();
  }
}

void Junction::checkJam() {
  const auto crossing = std::count_if(releasedCars_.begin(), releasedCars_.end(),
                                      [](const auto& car) { return car && car->inJunctionBox(); });
  // Only cars inside the box count: with a limit of 4, three inside and one released but still at
  // its gate is no jam.
  jammed_ = crossing >= maxCarsCrossing;
  std::erase_if(releasedCars_, [](const auto& car) { return !car || (!car->inJunctionBox() && !car->queuedAtGate()); });
}

void Junction::releaseCarFromLight() {
  auto found = std::find_if(waitingCars_.begin(), waitingCars_.end(),
                            [](const auto& car) { return car && car->metPlacedLight(); });
  if (found == waitingCars_.end()) return;
  // Neither the jam, the pattern nor the interval is consulted here. `found` is used again after
  // letGo, so releasing a car must not change waitingCars_.
  QueuedCar& car = **found;
  releasedCars_.emplace_back(car);
  letGo(car);
  waitingCars_.erase(found);
  for (CarList& gate : gates_) {
    auto queued = std::find_if(gate.begin(), gate.end(), [&](const auto& entry) { return entry.get() == &car; });
    if (queued == gate.end()) continue;
    gate.erase(queued);
    break;
  }
}

Junction::CarList* Junction::gateNamed(const std::string& token) {
  // "3" gives index 2; "0", "5", "12" and an empty token give no gate.
  if (token.size() != 1 || token[0] < '1' || token[0] > '0' + kGates) return nullptr;
  return &gates_[token[0] - '1'];
}

void Junction::releaseTick() {
  if (gatePattern.empty()) return;
  while (!waitingCars_.empty() && !jammed_) {
    // A token that names no gate counts as an empty gate: the pattern moves on and the loop bound holds.
    CarList* gate = gateNamed(gatePattern[patternIndex_]);
    if (gate && !gate->empty()) {
      emptyGatesInRow_ = 0;
      auto drawn = gate->begin() + engine()->random().range(0, static_cast<int>(gate->size()));
      if (!*drawn) {
        gate->erase(drawn);
        // Only the dead entry goes in this tick. The pattern stays put, so the next tick tries the
        // same gate.
        return;
      }
      // The reference is taken before the erase, which invalidates `drawn`.
      QueuedCar& car = **drawn;
      gate->erase(drawn);
      eraseFirst(waitingCars_, &car);
      releasedCars_.emplace_back(car);
      letGo(car);
      advancePattern();
      return;
    }
    advancePattern();
    // The count carries over between ticks until a gate with an entry resets it.
    if (++emptyGatesInRow_ >= kMaxEmptyGatesPerTick) return;
  }
}

void Junction::letGo(QueuedCar& car) {
  // A car that ended while queued is gone by the next frame and drawn as an empty entry; one still here waits.
  ENGINE_INVARIANT(car.queuedAtGate(),
                   "junction " << name << " let go of a car that was not queued: " << car.gameObject().name());
  car.release(releaseBlendSeconds);
}

// The pattern must not be empty, or this divides by zero; releaseTick checks that first. With five
// tokens, index 4 wraps to 0.
void Junction::advancePattern() { patternIndex_ = (patternIndex_ + 1) % static_cast<int>(gatePattern.size()); }

float Junction::drawReleaseInterval() { return engine()->random().range(releaseIntervalMin, releaseIntervalMax); }

void JunctionGate::onStart() { junction = gameObject().getComponentInParent<Junction>(); }

}  // namespace jamless
