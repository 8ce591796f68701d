#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "game/roads/start_order.h"

namespace engine {
class Spline;
}

namespace jamless {

class CarControllerNew;
class CarSpawner;
class JunctionPoint;

// A road point of a lane. Active points (the ends of player roads, and points the level activates) watch the
// lane in front of them with a ray; branch points also remember the cars that turned in through them.
class Point : public engine::ComponentOf<Point> {
 public:
  enum class Direction { forward = 0, backward = 1 };

  // An inactive point is off the physics step's list: a level has many of them and only a few watch.
  bool isActive() const { return isActive_; }
  void setActive(bool active);
  Direction direction = Direction::forward;
  int splineIndex = 0;
  bool isStart = false;
  bool isBusy = false;
  bool isInOneWay = false;
  bool isBusyForOneWay = false;
  engine::Ref<engine::Spline> spline;
  std::uint32_t layerMask = ~0u;
  std::vector<engine::Ref<CarSpawner>> spawnPoints;
  std::vector<int> alternativeCount;
  std::vector<int> usedAlternativeCount;
  bool isJunctionPoint = false;
  engine::Ref<JunctionPoint> jpoint;
  engine::Ref<CarControllerNew> LastCollidedCar;
  std::vector<engine::Ref<CarControllerNew>> LastEnterCars;
  float _inJunctionDelayTime = 1;
  float _inJunctionTimeLeft = 0;
  float _isJunctionBusyDist = 100;

  int executionOrder() const override { return start_order::kNetworkLinks; }
  void onStart() override;
  void onPhysicsStep() override;

  void RaycastForward();
  void SetCarJunction(CarControllerNew& car);

 private:
  void PruneEnterCars();
  bool isActive_ = false;
};

// A car standing at a point, until it has moved more than `leaveCardist` away.
class PointBusyControl : public engine::ComponentOf<PointBusyControl> {
 public:
  bool isBusy = false;
  engine::Ref<engine::Transform> inCar;
  float leaveCardist = 10;

  void onFrame() override;
  void SetBusy(engine::Transform& car);
};

}  // namespace jamless
