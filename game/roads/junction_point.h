#pragma once
#include <array>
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
struct JunctionWay {
  engine::Ref<engine::Spline> spline;
  // The cars that took this way, until they have passed its middle.
  std::vector<engine::Ref<engine::Transform>> carsOnFirstHalf;
};

// The ways whose cars a way's cars must wait for.
struct WayConflicts {
  engine::Ref<engine::Spline> way;
  std::vector<engine::Ref<engine::Spline>> crossingWays;
};

// An entry of a junction: the ways across it, the lane point leading in and the entry objects the ways lead to.
class JunctionPoint : public engine::ComponentOf<JunctionPoint> {
 public:
  std::vector<JunctionWay> ways;
  std::vector<WayConflicts> conflicts;
  // The lane point leading in, and the entry objects the first three ways lead to.
  engine::Ref<engine::Transform> laneIn;
  std::array<engine::Ref<engine::Transform>, 3> exits;
  // Every spawner of the level, with the route tracer's choice counter for routes from it.
  std::vector<engine::Ref<CarSpawner>> spawners;
  std::vector<int> choiceBySpawner;
  engine::Ref<Junction> junction;

  int executionOrder() const override { return start_order::kNetworkLinks; }
  void onStart() override;

  void linkToNetwork();
  // The catalogue point nearest to this entry, within 30.
  engine::Transform* nearestLanePoint(const std::vector<engine::Ref<engine::Transform>>& list) const;
  // The "ForwardPoint" (or "BackwardPoint") entry object nearest to where way `roadIndex` leaves.
  engine::Transform* nearestEntry(bool isForward, int roadIndex) const;
};

}  // namespace jamless
