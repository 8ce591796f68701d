#pragma once

namespace jamless {

// Layers of the traffic's colliders: the cars' bodies and sensors, and the junctions' passing zones. Declared below
// the floors that set them (the car template, the level builder) and those that cast on them (lane points).
inline constexpr int kCarLayer = 8;
inline constexpr int kPassingZoneLayer = 9;
// The surfaces of the level's roads, which only the drawing tool's rays meet.
inline constexpr int kRoadSurfaceLayer = 10;

}  // namespace jamless
