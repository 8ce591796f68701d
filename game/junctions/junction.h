#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace jamless {

class CarControllerNew;

// Queues the cars that found their way across occupied and lets them go one at a time, at random intervals,
// choosing the gate by a cyclic pattern such as "1/3/3/1/2". While MaxCarCountInJunction released cars are still
// crossing nobody goes (jam); a queued car that met a placed light goes at once.
class Junction : public engine::ComponentOf<Junction> {
 public:
  enum class JunctionType : std::int32_t { threeJunction = 0, fourJunction = 1 };
  using CarList = std::vector<engine::Ref<CarControllerNew>>;

  std::string JuntionName;
  JunctionType junctionType = JunctionType::threeJunction;
  CarList CarControllers;
  float CarReleaseTimeMin = 0.65f;
  float CarReleaseTimeMax = 1;
  float _currentCarReleaseTime = 0;
  float _elapsedTime = 0;
  float PassingInJuntionTime = 6;
  float PassingRayLength = 7;
  int ReleasedIndex = 0;
  bool IsSequential = false;
  bool _isJunctionJam = false;
  CarList ReleasedCars;
  int MaxCarCountInJunction = 4;
  engine::Ref<CarControllerNew> CarControllerFromLigh;
  int IndexOfCarFromLight = 0;
  std::vector<std::string> Pattern;
  int PatternIndex = 0;
  CarList Gate1, Gate2, Gate3, Gate4;
  std::map<std::string, CarList*> GateDict;
  CarList* CurrentGate = nullptr;
  engine::Ref<CarControllerNew> ReleasedCarController;
  int _endlessLoopLimit = 20;
  int _endlessLoopCount = 0;

  void AddCarController(CarControllerNew& carController);
  void AddToQueue(CarControllerNew& carController, int gateNumber);

  void onStart() override;
  void onFrame() override;

  // One release tick: at most one car goes.
  void ReleaseTheCars();

 private:
  void CheckJam();
  void ReleaseLightCar();
  void Release(CarControllerNew& car);
  void AdvancePattern();
  float DrawReleaseTime();
};

// Marks a junction point as one gate of its junction.
class JunctionGate : public engine::ComponentOf<JunctionGate> {
 public:
  engine::Ref<Junction> MyJunction;
  int GateNumber = 1;

  void onStart() override;
};

}  // namespace jamless
