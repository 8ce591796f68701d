#include "engine/spline/spline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr float kSampleSpacing = 0.5f;  // world units between arc-length samples
constexpr int kMinSamples = 4;
constexpr int kMaxSamples = 1024;
constexpr float kTiny = 1e-6f;

glm::vec3 normalizedOr(const glm::vec3& v, const glm::vec3& otherwise) {
  const float length = glm::length(v);
  return length > kTiny ? v / length : otherwise;
}

// Hermite tangent leaving `at` towards `next` for the centripetal parameterisation:
// (next − at) + t1 ((at − before) / t0 − (next − before) / (t0 + t1)), t = √ of each span.
// The arriving tangent at `next` is the leaving one of the reversed points, negated.
// A `before` that coincides with `at` counts as missing, as at an open end: the chord is used.
glm::vec3 leavingTangent(const glm::vec3& before, const glm::vec3& at, const glm::vec3& next) {
  const float span = std::sqrt(glm::distance(at, next));
  const float spanBefore = std::sqrt(glm::distance(before, at));
  if (span < kTiny) return glm::vec3(0.0f);
  if (spanBefore < kTiny) return next - at;
  return next - at + span * ((at - before) / spanBefore - (next - before) / (spanBefore + span));
}

}  // namespace

double clampPercent(double percent) { return std::isnan(percent) ? 0.0 : std::clamp(percent, 0.0, 1.0); }

// ---- control points ---------------------------------------------------------------

void Spline::setPoints(const std::vector<SplinePoint>& points, Space space) {
  points_.clear();
  for (std::size_t i = 0; i < points.size(); ++i) {
    setPointPosition(static_cast<int>(i), points[i].position, space);
    setPointNormal(static_cast<int>(i), points[i].normal, space);
  }
  dirty_ = true;
}

void Spline::setPointPosition(int index, const glm::vec3& position, Space space) {
  if (index < 0) return;
  const glm::vec3 local = space == Space::World ? transform().inverseTransformPoint(position) : position;
  if (index >= pointCount()) points_.resize(static_cast<std::size_t>(index) + 1, SplinePoint{local});
  points_[static_cast<std::size_t>(index)].position = local;
  dirty_ = true;
}

void Spline::setPointNormal(int index, const glm::vec3& normal, Space space) {
  if (index < 0 || index >= pointCount()) return;
  points_[static_cast<std::size_t>(index)].normal =
      space == Space::World ? transform().inverseTransformDirection(normal) : normal;
  dirty_ = true;
}

glm::vec3 Spline::pointPosition(int index, Space space) const {
  if (index < 0 || index >= pointCount()) return space == Space::World ? transform().position() : glm::vec3(0.0f);
  const glm::vec3& local = points_[static_cast<std::size_t>(index)].position;
  return space == Space::World ? transform().transformPoint(local) : local;
}

glm::vec3 Spline::pointNormal(int index, Space space) const {
  if (index < 0 || index >= pointCount()) return space == Space::World ? transform().up() : glm::vec3(0, 1, 0);
  const glm::vec3& local = points_[static_cast<std::size_t>(index)].normal;
  return space == Space::World ? transform().transformDirection(local) : local;
}

double Spline::percentOf(int index) const {
  if (pointCount() < 2) return 0.0;
  return static_cast<double>(std::clamp(index, 0, pointCount() - 1)) / (pointCount() - 1);
}

// ---- samples ------------------------------------------------------------------------

const std::vector<Spline::Segment>& Spline::segments() const {
  if (dirty_ || transform().poseStamp() != builtStamp_) build();
  return segments_;
}

void Spline::build() const {
  const glm::mat4 toWorld = transform().localToWorld();
  const glm::vec3 forward = transform().forward();
  builtStamp_ = transform().poseStamp();
  dirty_ = false;
  segments_.clear();
  samplePositions_.clear();
  sampleDistances_.clear();
  const int n = pointCount();
  if (n < 2) return;

  std::vector<glm::vec3> world(static_cast<std::size_t>(n) + 2);
  for (int i = 0; i < n; ++i)
    world[static_cast<std::size_t>(i) + 1] =
        glm::vec3(toWorld * glm::vec4(points_[static_cast<std::size_t>(i)].position, 1.0f));
  world.front() = 2.0f * world[1] - world[2];
  world.back() = 2.0f * world[static_cast<std::size_t>(n)] - world[static_cast<std::size_t>(n) - 1];

  int firstSample = 0;
  for (int s = 0; s < n - 1; ++s) {
    const auto at = static_cast<std::size_t>(s) + 1;  // index of the segment's start in `world`
    Segment segment{};
    segment.from = world[at];
    segment.to = world[at + 1];
    segment.fromTangent = leavingTangent(world[at - 1], world[at], world[at + 1]);
    segment.toTangent = -leavingTangent(world[at + 2], world[at + 1], world[at]);
    segment.chord = normalizedOr(segment.to - segment.from, forward);
    segment.fromNormal = normalizedOr(pointNormal(s), glm::vec3(0, 1, 0));
    segment.toNormal = normalizedOr(pointNormal(s + 1), glm::vec3(0, 1, 0));
    // The Bézier control polygon is never shorter than the arc, so it bounds the samples needed.
    const glm::vec3 inner = (segment.to - segment.toTangent / 3.0f) - (segment.from + segment.fromTangent / 3.0f);
    const float bound = (glm::length(segment.fromTangent) + glm::length(segment.toTangent)) / 3.0f + glm::length(inner);
    segment.samples = std::clamp(static_cast<int>(std::ceil(bound / kSampleSpacing)), kMinSamples, kMaxSamples);
    segment.firstSample = firstSample;
    firstSample += segment.samples;
    segments_.push_back(segment);
  }

  samplePositions_.reserve(static_cast<std::size_t>(firstSample) + 1);
  for (const Segment& segment : segments_)
    for (int k = 0; k < segment.samples; ++k)
      samplePositions_.push_back(segment.position(static_cast<float>(k) / segment.samples));
  samplePositions_.push_back(segments_.back().to);

  sampleDistances_.reserve(samplePositions_.size());
  float travelled = 0.0f;
  sampleDistances_.push_back(travelled);
  for (std::size_t i = 1; i < samplePositions_.size(); ++i) {
    travelled += glm::distance(samplePositions_[i - 1], samplePositions_[i]);
    sampleDistances_.push_back(travelled);
  }
}

glm::vec3 Spline::Segment::position(float t) const {
  const float t2 = t * t;
  const float t3 = t2 * t;
  return (2 * t3 - 3 * t2 + 1) * from + (t3 - 2 * t2 + t) * fromTangent + (-2 * t3 + 3 * t2) * to +
         (t3 - t2) * toTangent;
}

glm::vec3 Spline::Segment::derivative(float t) const {
  const float t2 = t * t;
  return (6 * t2 - 6 * t) * from + (3 * t2 - 4 * t + 1) * fromTangent + (-6 * t2 + 6 * t) * to +
         (3 * t2 - 2 * t) * toTangent;
}

Spline::Location Spline::locate(double percent) const {
  const auto count = static_cast<int>(segments_.size());
  const double x = clampPercent(percent) * count;
  const int segment = std::min(static_cast<int>(x), count - 1);
  return {segment, static_cast<float>(x - segment)};
}

double Spline::percentAt(int sample, float fraction) const {
  auto after = std::upper_bound(segments_.begin(), segments_.end(), sample,
                                [](int i, const Segment& s) { return i < s.firstSample; });
  const auto index = static_cast<int>(after - segments_.begin()) - 1;
  const Segment& segment = segments_[static_cast<std::size_t>(index)];
  const double t = (sample - segment.firstSample + static_cast<double>(fraction)) / segment.samples;
  return std::min(1.0, (index + t) / static_cast<double>(segments_.size()));
}

double Spline::percentAtDistance(float distance) const {
  if (sampleDistances_.empty() || distance <= 0.0f) return 0.0;
  if (distance >= sampleDistances_.back()) return 1.0;
  const auto next = std::upper_bound(sampleDistances_.begin(), sampleDistances_.end(), distance);
  const auto sample = static_cast<int>(next - sampleDistances_.begin()) - 1;
  const float from = sampleDistances_[static_cast<std::size_t>(sample)];
  return percentAt(sample, (distance - from) / (*next - from));
}

float Spline::distanceAt(double percent) const {
  if (segments_.empty()) return 0.0f;
  const Location at = locate(percent);
  const Segment& segment = segments_[static_cast<std::size_t>(at.segment)];
  const float k = at.t * segment.samples;
  const int step = std::min(static_cast<int>(k), segment.samples - 1);
  const auto sample = static_cast<std::size_t>(segment.firstSample + step);
  return sampleDistances_[sample] + (k - step) * (sampleDistances_[sample + 1] - sampleDistances_[sample]);
}

// ---- evaluation ---------------------------------------------------------------------

SplineSample Spline::fallback() const { return {transform().position(), transform().forward(), transform().up()}; }

SplineSample Spline::evaluate(double percent) const {
  if (points_.empty()) return fallback();
  if (points_.size() == 1)
    return {pointPosition(0), transform().forward(), normalizedOr(pointNormal(0), transform().up())};
  segments();
  const Location at = locate(percent);
  const Segment& segment = segments_[static_cast<std::size_t>(at.segment)];
  return {segment.position(at.t), normalizedOr(segment.derivative(at.t), segment.chord),
          normalizedOr(glm::mix(segment.fromNormal, segment.toNormal, at.t), segment.fromNormal)};
}

glm::vec3 Spline::evaluatePosition(double percent) const {
  if (points_.empty()) return transform().position();
  if (points_.size() == 1) return pointPosition(0);
  segments();
  const Location at = locate(percent);
  return segments_[static_cast<std::size_t>(at.segment)].position(at.t);
}

float Spline::length() const {
  segments();
  return sampleDistances_.empty() ? 0.0f : sampleDistances_.back();
}

double Spline::travel(double fromPercent, float distance, Direction direction) const {
  const double from = clampPercent(fromPercent);
  if (distance == 0.0f || std::isnan(distance) || segments().empty()) return from;
  const float signedDistance = direction == Direction::Forward ? distance : -distance;
  return percentAtDistance(distanceAt(from) + signedDistance);
}

float Spline::distanceBetween(double fromPercent, double toPercent) const {
  segments();
  return std::abs(distanceAt(toPercent) - distanceAt(fromPercent));
}

double Spline::project(const glm::vec3& world) const {
  segments();
  if (samplePositions_.size() < 2) return 0.0;
  double best = 0.0;
  float bestDistance = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i + 1 < samplePositions_.size(); ++i) {
    const glm::vec3 step = samplePositions_[i + 1] - samplePositions_[i];
    const float squared = glm::dot(step, step);
    const float u =
        squared > 0.0f ? std::clamp(glm::dot(world - samplePositions_[i], step) / squared, 0.0f, 1.0f) : 0.0f;
    const float distance = glm::distance(world, samplePositions_[i] + u * step);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = percentAt(static_cast<int>(i), u);
    }
  }
  return best;
}

}  // namespace engine
