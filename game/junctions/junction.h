#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/junctions/queued_car.h"

namespace jamless {

// Queues the cars that found their way across occupied and lets them go one at a time, at random intervals,
// choosing the gate by a cyclic pattern such as "1/3/3/1/2". While maxCarsCrossing released cars are still
// crossing nobody goes (jam); a queued car that met a placed light goes at once.
class Junction : public engine::ComponentOf<Junction> {
 public:
  enum class JunctionType : std::int32_t { threeJunction = 0, fourJunction = 1 };
  using CarList = std::vector<engine::Ref<QueuedCar>>;
  static constexpr int kGates = 4;
  // Empty gates one tick passes over before it gives up.
  static constexpr int kMaxEmptyGatesPerTick = 20;

  std::string name;
  JunctionType junctionType = JunctionType::threeJunction;
  float releaseIntervalMin = 0.65f;
  float releaseIntervalMax = 1;
  // How long a released car takes to blend from the junction speed to its own.
  float releaseBlendSeconds = 6;
  int maxCarsCrossing = 4;
  // Gate numbers "1" to "4"; any other token names no gate.
  std::vector<std::string> gatePattern;

  // A car whose way across is occupied waits here, at its gate.
  void addWaiting(QueuedCar& car);
  void addToGate(QueuedCar& car, int gateNumber);

  void onStart() override;
  void onFrame() override;

  // One release tick: at most one car goes.
  void releaseTick();

  // Every queued car, of all gates, in the order they came; a car that was destroyed while queued stays listed.
  const CarList& waitingCars() const { return waitingCars_; }
  // The cars let go that still wait or cross.
  const CarList& releasedCars() const { return releasedCars_; }
  // The queue of gate `number`, 1 to 4.
  const CarList& gate(int number) const { return gates_[number - 1]; }
  bool jammed() const { return jammed_; }
  int patternIndex() const { return patternIndex_; }
  int emptyGatesInRow() const { return emptyGatesInRow_; }
  float secondsSinceRelease() const { return sinceRelease_; }

 private:
  void checkJam();
  void releaseCarFromLight();
  void letGo(QueuedCar& car);
  CarList* gateNamed(const std::string& token);
  void advancePattern();
  float drawReleaseInterval();

  CarList waitingCars_;
  CarList releasedCars_;
  std::array<CarList, kGates> gates_;
  float releaseInterval_ = 0;
  float sinceRelease_ = 0;
  bool jammed_ = false;
  int patternIndex_ = 0;
  int emptyGatesInRow_ = 0;
};

// Marks a junction point as one gate of its junction.
class JunctionGate : public engine::ComponentOf<JunctionGate> {
 public:
  engine::Ref<Junction> junction;
  int number = 1;

  void onStart() override;
};

}  // namespace jamless
