#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "game/roads/start_order.h"

namespace engine {
class Spline;
}

namespace jamless {

class CarSpawner;
class Junction;

// One way across a junction; the spline's last control point is where it leaves.
struct JunctionWays {
  engine::Ref<engine::Spline> spline;
  bool isActivate = true;
  std::vector<engine::Ref<engine::Transform>> inCars;
};

// The splines whose cars a way's cars must wait for.
struct WaitRoad {
  engine::Ref<engine::Spline> ourRoadSpline;
  std::vector<engine::Ref<engine::Spline>> waitRoadSplines;
};

// An entry of a junction: the ways across it, the lane point leading in and the entry objects the ways lead to.
class JunctionPoint : public engine::ComponentOf<JunctionPoint> {
 public:
  std::vector<JunctionWays> junctionRoads;
  std::vector<WaitRoad> waitRoads;
  engine::Ref<engine::Transform> backRoad;
  engine::Ref<engine::Transform> nextRoad1;
  engine::Ref<engine::Transform> nextRoad2;
  engine::Ref<engine::Transform> nextRoad3;
  std::vector<engine::Ref<CarSpawner>> spawnPoints;
  std::vector<int> alternativeCount;
  std::vector<int> usedAlternativeCount;
  engine::Ref<Junction> MyJunction;

  int executionOrder() const override { return start_order::kNetworkLinks; }
  void onStart() override;

  void FindBackwardAndForwardRoad();
  // The catalogue point nearest to this entry, within 30.
  engine::Transform* FindPointStart(const std::vector<engine::Ref<engine::Transform>>& list) const;
  // The "ForwardPoint" (or "BackwardPoint") entry object nearest to where way `roadIndex` leaves.
  engine::Transform* FindForwardBackwardPoint(bool isForward, int roadIndex) const;
};

}  // namespace jamless
