/*
 * Turns control points into cubic Hermite segments and a table of arc-length samples, then answers
 * queries by percent or by distance. Edits only mark the cache dirty; segments() checks that flag
 * and the transform's pose stamp and calls build(), so it has to run before locate, stepAt or the
 * sample arrays are used. Percents reach a segment through locate; distances go through stepAt and
 * distanceAt, and come back through percentAtDistance and percentAt. The cache is mutable, so
 * const queries may rewrite it.
 */
#include "engine/spline/spline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/detail/prefetch.h"

namespace engine {
namespace {

constexpr float kSampleSpacing = 0.5f;  // world units between arc-length samples
// Limits per segment: a short one still gets 4 samples, and one whose length bound passes 512
// units stays at 1024, spaced wider.
constexpr int kMinSamples = 4;
constexpr int kMaxSamples = 1024;
constexpr float kTiny = 1e-6f;

// A NaN length fails the comparison as well, so it also yields the fallback.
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
  // On a line at 0, 1 and 10 the spans are 1 and 3, so the tangent at 1 is 9 + 3 × (1/1 − 10/4) =
  // 4.5. The two tests above keep both divisors away from zero.
  return next - at + span * ((at - before) / spanBefore - (next - before) / (spanBefore + span));
}

// What std::upper_bound finds in the ascending `values`, probed outward from index `near` in doubling steps, so an
// answer close by reads only the memory around it.
template <class T>
std::size_t upperBoundNear(const std::vector<T>& values, T x, std::size_t near) {
  std::size_t low = near + 1, high = values.size(), step = 1;  // until the answer lies in [low, high]
  // Needs near to be a valid index. For 0, 4, 8, 12, 16, 20 with near 0 and x 13, the probes at 1
  // and 2 pass and the one at 4 fails, leaving [3, 4) to search and 4 as the answer.
  if (values[near] <= x) {
    for (; near + step < high && values[near + step] <= x; step *= 2) low = near + step + 1;
    high = std::min(high, near + step);
  } else {
    // The index is unsigned, so the loop ends before near - step could wrap below zero; low is
    // then 0.
    for (high = near; step <= near && values[near - step] > x; step *= 2) high = near - step;
    low = step <= near ? near - step + 1 : 0;
  }
  return static_cast<std::size_t>(std::upper_bound(values.begin() + low, values.begin() + high, x) - values.begin());
}

}  // namespace

// NaN fails both comparisons inside std::clamp and would pass through it, to reach the cast to int
// in locate.
double clampPercent(double percent) { return std::isnan(percent) ? 0.0 : std::clamp(percent, 0.0, 1.0); }

// ---- control points ---------------------------------------------------------------

void Spline::setPoints(const std::vector<SplinePoint>& points, Space space) {
  points_.clear();
  for (std::size_t i = 0; i < points.size(); ++i) {
    // The position goes first: it grows the path by one point, and setPointNormal ignores an index
    // that does not exist yet.
    setPointPosition(static_cast<int>(i), points[i].position, space);
    setPointNormal(static_cast<int>(i), points[i].normal, space);
  }
  // Covers an empty list, where no setter runs to mark the change.
  dirty_ = true;
}

void Spline::setPointPosition(int index, const glm::vec3& position, Space space) {
  if (index < 0) return;
  const glm::vec3 local = space == Space::World ? transform().inverseTransformPoint(position) : position;
  // Any gap is filled too: with 2 points, index 4 adds points 2, 3 and 4, all here and with the
  // default normal.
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

// Outside indices are clamped: of 5 points, index 1 gives 0.25 and index 9 gives 1.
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
  // Recorded before the early return below, so a path of fewer than two points also counts as
  // built and is not rebuilt on each query.
  builtStamp_ = transform().poseStamp();
  dirty_ = false;
  segments_.clear();
  segmentStarts_.clear();
  sampleDistances_.clear();
  samplePositions_.clear();
  const int n = pointCount();
  if (n < 2) return;

  // Control point i sits at world[i + 1]; the extra slot at each side gives the end segments a
  // neighbour to shape their tangents.
  std::vector<glm::vec3> world(static_cast<std::size_t>(n) + 2);
  for (int i = 0; i < n; ++i)
    world[static_cast<std::size_t>(i) + 1] =
        glm::vec3(toWorld * glm::vec4(points_[static_cast<std::size_t>(i)].position, 1.0f));
  // Mirrors the second point through the first: 0 and 1 give −1. Both spans are then equal, which
  // makes the tangent at an open end exactly the chord.
  world.front() = 2.0f * world[1] - world[2];
  world.back() = 2.0f * world[static_cast<std::size_t>(n)] - world[static_cast<std::size_t>(n) - 1];

  segmentStarts_.push_back(0);
  for (int s = 0; s < n - 1; ++s) {
    const auto at = static_cast<std::size_t>(s) + 1;  // index of the segment's start in `world`
    Segment segment{};
    segment.from = world[at];
    segment.to = world[at + 1];
    segment.fromTangent = leavingTangent(world[at - 1], world[at], world[at + 1]);
    segment.toTangent = -leavingTangent(world[at + 2], world[at + 1], world[at]);
    // Coincident points have no direction between them, so the object's forward stands in.
    segment.chord = normalizedOr(segment.to - segment.from, forward);
    segment.fromNormal = normalizedOr(pointNormal(s), glm::vec3(0, 1, 0));
    segment.toNormal = normalizedOr(pointNormal(s + 1), glm::vec3(0, 1, 0));
    // The Bézier control polygon is never shorter than the arc, so it bounds the samples needed.
    const glm::vec3 inner = (segment.to - segment.toTangent / 3.0f) - (segment.from + segment.fromTangent / 3.0f);
    // A straight 10-unit segment with tangents of length 10 has three legs of 3.33, so the bound
    // is 10 and it gets 20 samples.
    const float bound = (glm::length(segment.fromTangent) + glm::length(segment.toTangent)) / 3.0f + glm::length(inner);
    const int samples = std::clamp(static_cast<int>(std::ceil(bound / kSampleSpacing)), kMinSamples, kMaxSamples);
    // Segments of 20 and 8 samples give the starts 0, 20, 28: one entry more than there are
    // segments, so s + 1 can be read for each.
    segmentStarts_.push_back(segmentStarts_.back() + samples);
    segments_.push_back(segment);
  }

  samplePositions_.reserve(static_cast<std::size_t>(segmentStarts_.back()) + 1);
  for (std::size_t s = 0; s < segments_.size(); ++s) {
    const int samples = segmentStarts_[s + 1] - segmentStarts_[s];
    // Stops short of t = 1, because that joint is the next segment's first sample; only the path's
    // final point is added after the loop.
    for (int k = 0; k < samples; ++k)
      samplePositions_.push_back(segments_[s].position(static_cast<float>(k) / samples));
  }
  samplePositions_.push_back(segments_.back().to);

  sampleDistances_.reserve(samplePositions_.size());
  float travelled = 0.0f;
  sampleDistances_.push_back(travelled);
  for (std::size_t i = 1; i < samplePositions_.size(); ++i) {
    // Straight pieces between samples stand in for the arc. The sums never decrease, which the
    // search in percentAtDistance relies on.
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
  // Of two segments, 0.75 gives x = 1.5: segment 1 at t 0.5. Percent 1 gives x = 2, which the cap
  // turns into segment 1 at t 1. The segments must not be empty.
  const int segment = std::min(static_cast<int>(x), count - 1);
  return {segment, static_cast<float>(x - segment)};
}

Spline::Step Spline::stepAt(double percent) const {
  const Location at = locate(percent);
  const int first = segmentStarts_[static_cast<std::size_t>(at.segment)];
  const int samples = segmentStarts_[static_cast<std::size_t>(at.segment) + 1] - first;
  const float k = at.t * samples;
  // Capped like locate: the path's end becomes the last sample step with fraction 1, so sample + 1
  // exists for distanceAt.
  const int step = std::min(static_cast<int>(k), samples - 1);
  return {at.segment, first + step, k - step};
}

double Spline::percentAt(int sample, float fraction, int nearSegment) const {
  // The inverse of stepAt. With starts 0, 20, 28, sample 24 and fraction 0, after is 2 and t is 4
  // / 8, so the percent is (1 + 0.5) / 2 = 0.75.
  const auto after = upperBoundNear(segmentStarts_, sample, static_cast<std::size_t>(nearSegment));
  const int first = segmentStarts_[after - 1];
  const double t = (sample - first + static_cast<double>(fraction)) / (segmentStarts_[after] - first);
  return std::min(1.0, (static_cast<int>(after) - 1 + t) / static_cast<double>(segments_.size()));
}

double Spline::percentAtDistance(float distance, const Step& near) const {
  // With this ruled out, the first distance, 0, is below the target, so next is at least 1 and
  // next - 1 is valid.
  if (distance <= 0.0f) return 0.0;
  const auto next = upperBoundNear(sampleDistances_, distance, static_cast<std::size_t>(near.sample));
  if (next == sampleDistances_.size()) return 1.0;
  const float from = sampleDistances_[next - 1];
  // The search finds the first distance strictly greater than the target, so the divisor is
  // positive even where coincident points repeat a distance.
  return percentAt(static_cast<int>(next) - 1, (distance - from) / (sampleDistances_[next] - from), near.segment);
}

float Spline::distanceAt(const Step& at) const {
  const auto sample = static_cast<std::size_t>(at.sample);
  return sampleDistances_[sample] + at.fraction * (sampleDistances_[sample + 1] - sampleDistances_[sample]);
}

// ---- evaluation ---------------------------------------------------------------------

SplineSample Spline::fallback() const { return {transform().position(), transform().forward(), transform().up()}; }

SplineSample Spline::evaluate(double percent) const {
  if (points_.empty()) return fallback();
  if (points_.size() == 1)
    return {pointPosition(0), transform().forward(), normalizedOr(pointNormal(0), transform().up())};
  // Called for the refresh alone; locate and the lookup below read the arrays directly.
  segments();
  const Location at = locate(percent);
  const Segment& segment = segments_[static_cast<std::size_t>(at.segment)];
  // Opposite normals cancel halfway, at t 0.5, and the segment's first normal takes over. The
  // blend is not made perpendicular to the tangent.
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
  // A zero distance returns the percent itself, without a round trip through the samples that
  // could shift it by rounding.
  if (distance == 0.0f || std::isnan(distance) || segments().empty()) return from;
  const float signedDistance = direction == Direction::Forward ? distance : -distance;
  const Step at = stepAt(from);
  // A travel seldom leaves the segment it starts on, and the pose where it ends is read next: that segment's
  // lines come while the distances are searched.
  detail::prefetch(&segments_[static_cast<std::size_t>(at.segment)], sizeof(Segment));
  return percentAtDistance(distanceAt(at) + signedDistance, at);
}

float Spline::distanceBetween(double fromPercent, double toPercent) const {
  if (segments().empty()) return 0.0f;
  return std::abs(distanceAt(stepAt(toPercent)) - distanceAt(stepAt(fromPercent)));
}

double Spline::project(const glm::vec3& world) const {
  segments();
  if (samplePositions_.size() < 2) return 0.0;
  std::size_t best = 0;
  float bestU = 0.0f;
  float bestDistance = std::numeric_limits<float>::max();
  // Measures against the straight piece after each sample, so the cost grows with the whole path's
  // sample count.
  for (std::size_t i = 0; i + 1 < samplePositions_.size(); ++i) {
    const glm::vec3 step = samplePositions_[i + 1] - samplePositions_[i];
    const float squared = glm::dot(step, step);
    const float u =
        squared > 0.0f ? std::clamp(glm::dot(world - samplePositions_[i], step) / squared, 0.0f, 1.0f) : 0.0f;
    const float distance = glm::distance(world, samplePositions_[i] + u * step);
    // The strict test keeps the earliest of equally near spots, for instance where the path
    // crosses itself.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
      bestU = u;
    }
  }
  return percentAt(static_cast<int>(best), bestU, 0);
}

}  // namespace engine
