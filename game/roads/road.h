#pragma once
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
struct CarOnRoad {
  engine::Ref<engine::Transform> car;
  // Set when the car came in through the backward lane's entry, so it leaves near the forward entry.
  bool leavesByForwardEntry = false;
  float seconds = 0;
};

// A road piece: its spline, its two lanes of points, the entry objects at the start of each lane, where each lane
// leads, and the cars on it with the congestion figures the route choice reads.
class Road : public engine::ComponentOf<Road> {
 public:
  float forwardCongestion = 0;
  float backwardCongestion = 0;
  float leaveDistance = 15;
  std::vector<CarOnRoad> cars;
  // Where the backward lane leads and where the forward lane leads: an entry object, junction point or spawner.
  engine::Ref<engine::Transform> backRoad;
  engine::Ref<engine::Transform> nextRoad;
  bool isSpawnRoad = false;  // the first road of a spawn point
  bool isOneWay = false;
  engine::Ref<engine::Spline> spline;
  engine::Ref<engine::Transform> forwardEntry;
  engine::Ref<engine::Transform> backwardEntry;
  std::vector<engine::Ref<Point>> forwardPoints;
  std::vector<engine::Ref<Point>> backwardPoints;

  int executionOrder() const override { return start_order::kNetworkLinks; }
  void onStart() override;
  void onFrame() override;

  void linkToNetwork();
  // The catalogue entry nearest to the end of the forward (or backward) lane, within 1000.
  engine::Transform* nearestToLaneEnd(bool forwardLane, const std::vector<engine::Ref<engine::Transform>>& list) const;

  // Lists the car, which entered through the forward (or backward) entry, and takes one entry of it off `previous`,
  // the road it was registered on before (this road again, or none).
  void registerCar(engine::Transform& car, bool enteredForward, Road* previous);
  void unregisterCar(const engine::Transform& car);
  bool lists(const engine::Transform& car) const;
  // Index of the newest car that entered through the forward (or backward) entry, or -1.
  int newestCarIndex(bool isForward) const;

 private:
  void updateCongestion();
};

// The road of an object: the nearest Road on it or its ancestors.
Road* roadOf(const engine::Transform* object);

}  // namespace jamless
