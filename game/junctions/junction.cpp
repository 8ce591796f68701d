#include "game/junctions/junction.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/services/random.h"
#include "game/traffic/car_controller.h"

namespace jamless {

namespace {
void EraseFirst(Junction::CarList& list, const CarControllerNew* car) {
  auto found = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.get() == car; });
  if (found != list.end()) list.erase(found);
}
}  // namespace

void Junction::AddCarController(CarControllerNew& carController) {
  if (std::none_of(CarControllers.begin(), CarControllers.end(),
                   [&](const auto& entry) { return entry.get() == &carController; }))
    CarControllers.emplace_back(carController);
}

void Junction::AddToQueue(CarControllerNew& carController, int gateNumber) {
  CarList* gates[] = {&Gate1, &Gate2, &Gate3, &Gate4};
  if (gateNumber >= 1 && gateNumber <= 4) gates[gateNumber - 1]->emplace_back(carController);
}

void Junction::onStart() {
  CarControllers.clear();
  ReleasedCars.clear();
  _currentCarReleaseTime = DrawReleaseTime();
  GateDict = {{"1", &Gate1}, {"2", &Gate2}, {"3", &Gate3}, {"4", &Gate4}};
}

void Junction::onFrame() {
  CheckJam();
  ReleaseLightCar();
  if (CarControllers.empty()) {
    _elapsedTime = 0;
    return;
  }
  _elapsedTime += engine()->time().deltaTime();
  if (_elapsedTime >= _currentCarReleaseTime) {
    ReleaseTheCars();
    _elapsedTime = 0;
    _currentCarReleaseTime = DrawReleaseTime();
  }
}

void Junction::CheckJam() {
  const auto passing = std::count_if(ReleasedCars.begin(), ReleasedCars.end(),
                                     [](const auto& car) { return car && car->PassingInJunction; });
  _isJunctionJam = passing >= MaxCarCountInJunction;
  std::erase_if(ReleasedCars,
                [](const auto& car) { return !car || (!car->PassingInJunction && !car->WaitingInJunction); });
}

void Junction::ReleaseLightCar() {
  auto found =
      std::find_if(CarControllers.begin(), CarControllers.end(), [](const auto& car) { return car && car->IsLight2; });
  if (found == CarControllers.end()) return;
  CarControllerNew& car = **found;
  CarControllerFromLigh = car;
  IndexOfCarFromLight = static_cast<int>(found - CarControllers.begin());
  ReleasedCars.emplace_back(car);
  Release(car);
  CarControllers.erase(found);
  for (CarList* gate : {&Gate1, &Gate2, &Gate3, &Gate4}) {
    auto queued = std::find_if(gate->begin(), gate->end(), [&](const auto& entry) { return entry.get() == &car; });
    if (queued == gate->end()) continue;
    gate->erase(queued);
    break;
  }
}

void Junction::ReleaseTheCars() {
  if (Pattern.empty()) return;
  while (!CarControllers.empty() && !_isJunctionJam) {
    auto gate = GateDict.find(Pattern[PatternIndex]);
    // A token that names no gate counts as an empty gate: the pattern moves on and the loop bound holds.
    CurrentGate = gate == GateDict.end() ? nullptr : gate->second;
    if (CurrentGate && !CurrentGate->empty()) {
      _endlessLoopCount = 0;
      ReleasedIndex = engine()->random().range(0, static_cast<int>(CurrentGate->size()));
      auto drawn = CurrentGate->begin() + ReleasedIndex;
      if (!*drawn) {
        CurrentGate->erase(drawn);
        return;
      }
      CarControllerNew& car = **drawn;
      ReleasedCarController = car;
      CurrentGate->erase(drawn);
      EraseFirst(CarControllers, &car);
      ReleasedCars.emplace_back(car);
      Release(car);
      AdvancePattern();
      return;
    }
    AdvancePattern();
    if (++_endlessLoopCount >= _endlessLoopLimit) return;
  }
}

void Junction::Release(CarControllerNew& car) {
  car.SetFollowerSpeed();
  car.WaitingInJunction = false;
  car.PassingTimeInJunction = 0;
  car.ReleaseCar(PassingInJuntionTime, PassingRayLength);
}

void Junction::AdvancePattern() { PatternIndex = (PatternIndex + 1) % static_cast<int>(Pattern.size()); }

float Junction::DrawReleaseTime() { return engine()->random().range(CarReleaseTimeMin, CarReleaseTimeMax); }

void JunctionGate::onStart() { MyJunction = gameObject().getComponentInParent<Junction>(); }

}  // namespace jamless
