#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

enum class Direction { Forward, Backward };

struct SplinePoint {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

// Percents live in [0, 1]; anything else is brought back there, NaN to 0.
double clampPercent(double percent);

// A point on a spline, in world space; tangent and normal have unit length.
struct SplineSample {
  glm::vec3 position{0.0f};
  glm::vec3 tangent{0.0f, 0.0f, 1.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

// A smooth path through its control points (centripetal Catmull–Rom, ends extrapolated).
// Control points are kept relative to the object's transform, so moving the object moves
// the path. A percent runs per segment: control point i of n sits exactly at i / (n − 1);
// distances along the path are world units of arc length, measured on precomputed samples
// that are rebuilt lazily after the points or the transform change.
class Spline final : public ComponentOf<Spline> {
 public:
  int pointCount() const { return static_cast<int>(points_.size()); }
  void setPoints(const std::vector<SplinePoint>& points, Space space = Space::World);
  // Setting a position at or past the end grows the path, the new points taking this value;
  // normals are set on existing points only. Negative indices are ignored.
  void setPointPosition(int index, const glm::vec3& position, Space space = Space::World);
  void setPointNormal(int index, const glm::vec3& normal, Space space = Space::World);
  // An index outside the path reads as the transform's own position and up.
  glm::vec3 pointPosition(int index, Space space = Space::World) const;
  glm::vec3 pointNormal(int index, Space space = Space::World) const;
  double percentOf(int index) const;

  // A path without points evaluates to its transform's pose.
  SplineSample evaluate(double percent) const;
  glm::vec3 evaluatePosition(double percent) const;

  float length() const;
  // The percent reached after `distance` world units from `fromPercent`, stopping at the ends.
  double travel(double fromPercent, float distance, Direction direction = Direction::Forward) const;
  // Arc length between two percents, in either order.
  float distanceBetween(double fromPercent, double toPercent) const;
  // The percent of the point of the path nearest to `world`.
  double project(const glm::vec3& world) const;

  // Recomputes the samples now; evaluation also does it by itself when they are stale.
  void rebuild() { build(); }

 private:
  // One segment of the curve in world space, as a cubic Hermite piece. Its 84 bytes padded to 96 and aligned to 32
  // always span two cache lines, never three.
  struct alignas(32) Segment {
    glm::vec3 from, to, fromTangent, toTangent;
    glm::vec3 chord;  // the direction from `from` to `to`, where the derivative vanishes
    glm::vec3 fromNormal, toNormal;
    glm::vec3 position(float t) const;
    glm::vec3 derivative(float t) const;
  };
  struct Location {
    int segment;
    float t;
  };
  // A spot between samples `sample` and `sample + 1`, on `segment`.
  struct Step {
    int segment;
    int sample;
    float fraction;
  };

  void build() const;
  // The segments, rebuilt first if the points or the transform changed since.
  const std::vector<Segment>& segments() const;
  Location locate(double percent) const;
  Step stepAt(double percent) const;
  // The searches start from `near` and `nearSegment`: a frame's travel seldom leaves its sample.
  double percentAt(int sample, float fraction, int nearSegment) const;
  double percentAtDistance(float distance, const Step& near) const;
  float distanceAt(const Step& at) const;
  SplineSample fallback() const;

  std::vector<SplinePoint> points_;  // relative to the transform

  mutable bool dirty_ = true;
  mutable std::uint64_t builtStamp_ = 0;  // the transform's pose stamp the samples were built for
  mutable std::vector<Segment> segments_;
  // Each segment's first sample, then the sample count: small, so the per-frame searches stay in a cache line or two.
  mutable std::vector<int> segmentStarts_;
  mutable std::vector<float> sampleDistances_;  // cumulative arc length
  mutable std::vector<glm::vec3> samplePositions_;
};

}  // namespace engine
