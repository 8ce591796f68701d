#pragma once
#include <cstdint>

#include "engine/core/component.h"

namespace engine {
class GameObject;
struct RaycastHit;
}  // namespace engine

namespace jamless {

// What a car's forward ray, or a lane point's watch, can meet. The content builders (the car template, the network
// builder, the level builder) mark each object with its kind where they make it, so a ray's hit is classified by one
// look-up instead of by reading its tag; the tags stay as the level content names them.
enum class RayTargetKind : std::uint8_t {
  none,           // anything else: the floor, buildings, passing zones, crosswalk sites
  carBody,        // one of a car's two bodies
  trafficLight,   // a light head: its stop collider, and its tap target while offered
  pedestrian,     // a crosswalk's walker
  arrival,        // the volume before a spawn point that ends the cars arriving there
  forwardEntry,   // the entry object at the start of a road's forward lane
  backwardEntry,  // the entry object at the start of a road's backward lane
  junctionEntry,  // a junction point
  lanePoint,      // a lane point whose collider is on: the ends of player roads
};

// The kind of the object it is on. It takes no part in the frame.
class RayTarget : public engine::ComponentOf<RayTarget> {
 public:
  RayTargetKind kind = RayTargetKind::none;
};

// Marks `object` as a target of kind `kind`.
void markRayTarget(engine::GameObject& object, RayTargetKind kind);

// The kind of the object whose collider the ray hit; none for an unmarked one or no hit.
RayTargetKind rayTargetOf(const engine::RaycastHit& hit);

// The entries of roads and junctions, and lane points: what the forward check acts on at the end of a spline.
inline bool isMarker(RayTargetKind kind) {
  return kind == RayTargetKind::forwardEntry || kind == RayTargetKind::backwardEntry ||
         kind == RayTargetKind::junctionEntry || kind == RayTargetKind::lanePoint;
}

}  // namespace jamless
