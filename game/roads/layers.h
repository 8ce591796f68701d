#pragma once

#include <cstdint>

#include "engine/physics/colliders.h"

namespace jamless {

// Layers of the traffic's colliders: the cars' bodies and sensors, and the junctions' passing zones. Declared below
// the floors that set them (the car template, the level builder) and those that cast on them (lane points).
inline constexpr int kCarLayer = 8;
inline constexpr int kPassingZoneLayer = 9;
// The surfaces of the level's roads, which only the drawing tool's rays meet.
inline constexpr int kRoadSurfaceLayer = 10;
// What only cars' forward rays look for: the unseen markers of lane and junction points, the arrival volumes and the
// crosswalks' walkers.
inline constexpr int kCarRayTargetLayer = 11;

// What a finger on the map can touch: a tap passes through the traffic's sensors and markers, and the walkers, to the
// site, road or ground beneath (a junction's entry marker used to hide the light site beside it).
inline constexpr std::uint32_t kTouchableLayers = engine::kAllLayers & ~engine::layerBit(kCarLayer) &
                                                  ~engine::layerBit(kPassingZoneLayer) &
                                                  ~engine::layerBit(kCarRayTargetLayer);

}  // namespace jamless
