#pragma once
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "game/roads/start_order.h"

namespace engine {
class Spline;
}

namespace jamless {

class Point;

// A car registered on a road, with the seconds it has spent there.
struct OnRoadCar {
  engine::Ref<engine::Transform> car;
  // Set when the car came in through the backward lane's entry, so it leaves near the forward entry.
  bool destroyifNearForwadPoint = false;
  float time = 0;
};

// A road piece: its spline, its two lanes of points, the entry objects at the start of each lane, where each lane
// leads, and the cars on it with the congestion figures the route choice reads.
class Road : public engine::ComponentOf<Road> {
 public:
  float TrafficStiuationForwardValue = 0;
  float TrafficStiuationBackwardValue = 0;
  float destroyCarMinDist = 15;
  std::vector<OnRoadCar> carsOnTheRoad;
  engine::Ref<engine::Transform> backRoad;
  engine::Ref<engine::Transform> nextRoad;
  engine::Ref<engine::Transform> onlyFirstNextRoad;
  bool isFirstRoad = false;
  bool isOneWay = false;
  engine::Ref<engine::Spline> spline;
  engine::Ref<engine::Transform> forwardPoint;
  engine::Ref<engine::Transform> backwardPoint;
  std::vector<engine::Ref<Point>> forwardPoints;
  std::vector<engine::Ref<Point>> backwardPoints;

  int executionOrder() const override { return start_order::kNetworkLinks; }
  void onStart() override;
  void onFrame() override;

  void FindBackwardAndForwardRoad();
  // The catalogue entry nearest to the end of the forward ("Forward") or backward lane, within 1000.
  engine::Transform* FindPoint(std::string_view type, const std::vector<engine::Ref<engine::Transform>>& list) const;

  void SetNewCarForTrafficSituation(engine::Transform& car, bool isEnterForwardPoint);
  // Unregisters the car from the road it was last registered on.
  void RemoveCarOnTheRoad(const engine::Transform& removeCar);
  void DestroyCar(const engine::Transform& car);
  // Index of the newest car that entered through the forward (or backward) entry, or -1.
  int LastCarIndex(bool isForward) const;

 private:
  void UpdateTrafficSituation();
};

// The road of an object: the nearest Road on it or its ancestors.
Road* RoadOf(const engine::Transform* object);

}  // namespace jamless
