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

class CarSpawner;

// A road point of a lane. Active points (the ends of player roads, and points the level activates) watch the
// lane in front of them with a ray.
class Point : public engine::ComponentOf<Point> {
 public:
  enum class Direction { forward = 0, backward = 1 };

  // An inactive point is off the physics step's list: a level has many of them and only a few watch.
  bool isActive() const { return isActive_; }
  void setActive(bool active);
  Direction direction = Direction::forward;
  int splineIndex = 0;
  // A branch point, where a player road leaves the lane; the player road's end point has this off.
  bool startsPlayerRoad = false;
  // A car stands at the point or manoeuvres there: cars arriving wait.
  bool isBusy = false;
  // An end point on a one-way road.
  bool endsOnOneWayRoad = false;
  // The point's ray met a car following the point's spline at its last step.
  bool laneCarAtPoint = false;
  engine::Ref<engine::Spline> spline;
  std::uint32_t layerMask = ~0u;
  // Every spawner of the level, with the route tracer's choice counter for routes from it.
  std::vector<engine::Ref<CarSpawner>> spawners;
  std::vector<int> choiceBySpawner;
  // The last point of a lane before a junction point: where cars choose their way across.
  bool leadsIntoJunction = false;
  // The car the point's ray met at its last step: the root its follower moves.
  engine::Ref<engine::Transform> lastCarSeen;

  int executionOrder() const override { return start_order::kNetworkLinks; }
  void onStart() override;
  void onPhysicsStep() override;

  void watchLane();

 private:
  bool isActive_ = false;
};

}  // namespace jamless
