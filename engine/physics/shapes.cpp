/*
 * Decides whether boxes and capsules overlap, and where a ray first enters a box, a capsule or the
 * front of a triangle. The overlap test picks a helper by the two kinds: separating axes for two
 * boxes, squared distance against squared reach once a capsule takes part. Points are brought into
 * a box's frame with the transpose of its axes, which is their inverse only while they stay
 * orthonormal. The capsule ray cast likewise relies on a unit ray direction, because its sphere
 * equation drops the squared length of the direction.
 */
#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine {

namespace {

// Some tests compare this with a squared length, where it stands for a length of 1e-6, and others
// with a plain length or a direction component, so a change shifts both kinds of threshold.
constexpr float kTiny = 1e-12f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

glm::vec3 closestOnSegment(const glm::vec3& point, const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 ab = b - a;
  const float length2 = glm::dot(ab, ab);
  // A segment this short counts as the point a, which also keeps the division below away from
  // zero.
  if (length2 <= kTiny) return a;
  return a + ab * std::clamp(glm::dot(point - a, ab) / length2, 0.0f, 1.0f);
}

// Closest points of two segments (Ericson, Real-Time Collision Detection, 5.1.9).
float segmentDistance2(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2) {
  const glm::vec3 d1 = q1 - p1;
  const glm::vec3 d2 = q2 - p2;
  const glm::vec3 r = p1 - p2;
  const float a = glm::dot(d1, d1);
  const float e = glm::dot(d2, d2);
  const float f = glm::dot(d2, r);
  float s = 0.0f;
  float t = 0.0f;
  // s and t are places from 0 to 1 on the first and second segment. A segment of no length is a
  // point and keeps its place at 0, so nothing is divided by its zero squared length.
  if (a <= kTiny && e <= kTiny) return glm::dot(r, r);
  if (a <= kTiny) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= kTiny) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2);
      const float denominator = a * e - b * b;
      // Parallel segments have a zero denominator and no single closest pair, so s starts at 0 and
      // t follows from it. For (-2,0,0)–(2,0,0) and (0,-2,0.9)–(0,2,0.9), a = e = 16, b = 0, c =
      // -8 and f = 8, giving s = 128/256 = 0.5, t = 0.5 and a squared gap of 0.81.
      s = denominator > 0.0f ? std::clamp((b * f - c * e) / denominator, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      // The s above suits a t anywhere on the second line; once t is pinned to an end, s must be
      // solved again for that end point.
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  const glm::vec3 gap = (p1 + d1 * s) - (p2 + d2 * t);
  return glm::dot(gap, gap);
}

float pointBoxDistance2(const glm::vec3& point, const Obb& box) {
  const glm::vec3 local = glm::transpose(box.axes) * (point - box.center);
  // An axis on which the point lies within the half size adds nothing, so any point inside gives
  // 0. With half sizes of 1, the local point (1.3, 1.3, 0) leaves (0.3, 0.3, 0), a squared
  // distance of 0.18.
  const glm::vec3 outside = glm::max(glm::abs(local) - box.halfSize, glm::vec3(0.0f));
  return glm::dot(outside, outside);
}

// The distance from a box to a point moving along a segment is convex in the point's place on the segment,
// so a golden-section search finds the closest approach.
float segmentBoxDistance2(const glm::vec3& a, const glm::vec3& b, const Obb& box) {
  const auto at = [&](float t) { return pointBoxDistance2(a + (b - a) * t, box); };
  if (a == b) return at(0.0f);
  // The square of this ratio is one minus the ratio, so after each cut one old probe already sits
  // where the new bracket needs it and only one new distance is computed.
  constexpr float kGolden = 0.618034f;
  float lo = 0.0f;
  float hi = 1.0f;
  float x1 = hi - kGolden * (hi - lo);
  float x2 = lo + kGolden * (hi - lo);
  float f1 = at(x1);
  float f2 = at(x2);
  // Forty cuts shrink the bracket to about 4e-9 of the segment, finer than a float can resolve
  // near 1.
  for (int i = 0; i < 40; ++i) {
    if (f1 <= f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kGolden * (hi - lo);
      f1 = at(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kGolden * (hi - lo);
      f2 = at(x2);
    }
  }
  // The probes only close in on the ends, so a closest approach at an end point is measured
  // directly.
  return std::min({f1, f2, at(0.0f), at(1.0f)});
}

// Separating-axis test over the 15 candidate axes (Ericson, 4.4.1).
bool boxesOverlap(const Obb& a, const Obb& b) {
  const glm::vec3 offset = b.center - a.center;
  const float t[3] = {glm::dot(offset, a.axes[0]), glm::dot(offset, a.axes[1]), glm::dot(offset, a.axes[2])};
  const glm::vec3& ea = a.halfSize;
  const glm::vec3& eb = b.halfSize;
  // With b's centre inside a no axis can separate them, and the full test says so too: its rounding stays
  // well below the slack, which adds a millionth of a's size to every axis but a's own.
  if (std::abs(t[0]) <= ea[0] && std::abs(t[1]) <= ea[1] && std::abs(t[2]) <= ea[2]) return true;
  // The small slack keeps near-parallel edges from producing a null cross-product axis.
  constexpr float kSlack = 1e-6f;
  // r[i][j] is the cosine between a's axis i and b's axis j, which lets every later test run in
  // a's frame.
  float r[3][3];
  float absR[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(a.axes[i], b.axes[j]);
      absR[i][j] = std::abs(r[i][j]) + kSlack;
    }
  }
  for (int i = 0; i < 3; ++i) {
    const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    // The boxes are apart on an axis when the centre offset exceeds both projected radii; equality
    // is touching and does not separate. For half sizes of 0.5 and b turned by 45 degrees, rb is
    // about 0.707, so an offset of 1.2 passes the limit of 1.207 and 1.22 does not.
    if (std::abs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + eb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      // The axis is a's edge i crossed with b's edge j. It is perpendicular to both, so only the
      // other two half sizes of each box count. It is not normalised, since its length scales both
      // sides of the comparison alike.
      const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

}  // namespace

std::optional<Ray> Ray::from(const glm::vec3& origin, const glm::vec3& direction) {
  const float length = glm::length(direction);
  // Written as a negated comparison so that a NaN length is refused too.
  if (!(length > 0.0f) || !std::isfinite(length) || !finite(origin)) return std::nullopt;
  return Ray{origin, direction / length};
}

bool Aabb::valid() const { return finite(min) && finite(max) && min.x <= max.x && min.y <= max.y && min.z <= max.z; }

glm::vec3 Obb::extent() const {
  // Each half axis adds its absolute component: half sizes of 0.5 turned 45 degrees about y reach
  // about 0.707 on x and z, and 0.5 on y.
  return glm::abs(axes[0]) * halfSize.x + glm::abs(axes[1]) * halfSize.y + glm::abs(axes[2]) * halfSize.z;
}

Aabb Capsule::bounds() const { return {glm::min(a, b) - glm::vec3(radius), glm::max(a, b) + glm::vec3(radius)}; }

bool overlap(const Volume& first, const Volume& second) {
  using Kind = Volume::Kind;
  if (first.kind == Kind::Box && second.kind == Kind::Box) return boxesOverlap(first.box, second.box);
  if (first.kind == Kind::Capsule && second.kind == Kind::Capsule) {
    const Capsule& p = first.capsule;
    const Capsule& q = second.capsule;
    const float reach = p.radius + q.radius;
    return segmentDistance2(p.a, p.b, q.a, q.b) <= reach * reach;
  }
  // One of each kind is left here, in either order.
  const Capsule& round = first.kind == Kind::Capsule ? first.capsule : second.capsule;
  const Obb& box = first.kind == Kind::Box ? first.box : second.box;
  return segmentBoxDistance2(round.a, round.b, box) <= round.radius * round.radius;
}

std::optional<SurfaceHit> raycast(const Ray& ray, const Obb& box) {
  const glm::mat3 toLocal = glm::transpose(box.axes);
  const glm::vec3 origin = toLocal * (ray.origin - box.center);
  // Strictly inside, every slab below would start behind the origin; a car's ray starts inside its own body.
  if (glm::all(glm::lessThan(glm::abs(origin), box.halfSize))) return std::nullopt;
  const glm::vec3 direction = toLocal * ray.direction;
  float enter = -kInfinity;
  float exit = kInfinity;
  int entryAxis = -1;
  for (int i = 0; i < 3; ++i) {
    const float h = box.halfSize[i];
    // A ray parallel to this pair of faces never crosses them: it either misses outright or the
    // pair sets no limit. Skipping it also avoids dividing by almost zero.
    if (std::abs(direction[i]) < kTiny) {
      if (std::abs(origin[i]) > h) return std::nullopt;
      continue;
    }
    float near = (-h - origin[i]) / direction[i];
    float far = (h - origin[i]) / direction[i];
    if (near > far) std::swap(near, far);
    if (near > enter) {
      enter = near;
      entryAxis = i;
    }
    exit = std::min(exit, far);
    // The ray has left one slab before entering another, so it is never within all three at once.
    if (enter > exit) return std::nullopt;
  }
  if (entryAxis < 0 || enter < 0.0f) return std::nullopt;  // starts inside, or the box lies behind
  // The normal points back against the ray. With half sizes of 1, a ray from (-3,0,0) along +x has
  // near 2 and far 4 on x, so it hits at distance 2 with normal -x.
  const float side = direction[entryAxis] > 0.0f ? -1.0f : 1.0f;
  return SurfaceHit{enter, box.axes[entryAxis] * side};
}

std::optional<SurfaceHit> raycast(const Ray& ray, const Capsule& capsule) {
  const float radius2 = capsule.radius * capsule.radius;
  const glm::vec3 fromAxis = ray.origin - closestOnSegment(ray.origin, capsule.a, capsule.b);
  if (glm::dot(fromAxis, fromAxis) < radius2) return std::nullopt;

  // The capsule is two spheres and the cylinder between them; the ray enters it where it first enters a part.
  float nearest = kInfinity;
  const auto sphere = [&](const glm::vec3& center) {
    const glm::vec3 m = ray.origin - center;
    const float b = glm::dot(m, ray.direction);
    const float discriminant = b * b - (glm::dot(m, m) - radius2);
    // The start is already known to be outside, so a positive b means the sphere lies behind. For
    // a centre 5 ahead and radius 1, b = -5 and the discriminant is 1, which gives the entry at 4.
    if (b > 0.0f || discriminant < 0.0f) return;
    nearest = std::min(nearest, -b - std::sqrt(discriminant));
  };
  sphere(capsule.a);
  sphere(capsule.b);
  const glm::vec3 axis = capsule.b - capsule.a;
  const float length = glm::length(axis);
  if (length > kTiny) {
    const glm::vec3 unit = axis / length;
    const glm::vec3 m = ray.origin - capsule.a;
    // Without their parts along the axis, the ray and its start reduce the cylinder to a circle. A
    // ray parallel to the axis leaves nothing here and can enter only through the end spheres.
    const glm::vec3 across = ray.direction - unit * glm::dot(ray.direction, unit);
    const glm::vec3 offset = m - unit * glm::dot(m, unit);
    const float a = glm::dot(across, across);
    if (a > kTiny) {
      const float b = glm::dot(offset, across);
      const float discriminant = b * b - a * (glm::dot(offset, offset) - radius2);
      if (discriminant >= 0.0f) {
        const float t = (-b - std::sqrt(discriminant)) / a;
        const float along = glm::dot(m + ray.direction * t, unit);
        // The equation describes an endless cylinder; hits past either end of the segment are left
        // to the spheres.
        if (t >= 0.0f && along >= 0.0f && along <= length) nearest = std::min(nearest, t);
      }
    }
  }
  if (nearest == kInfinity) return std::nullopt;
  const glm::vec3 point = ray.at(nearest);
  const glm::vec3 outward = point - closestOnSegment(point, capsule.a, capsule.b);
  const float outwardLength = glm::length(outward);
  // With a radius of zero the hit lies on the axis itself and has no outward direction, so the
  // normal faces back along the ray.
  return SurfaceHit{nearest, outwardLength > kTiny ? outward / outwardLength : -ray.direction};
}

std::optional<SurfaceHit> raycast(const Ray& ray, const Volume& volume) {
  return volume.kind == Volume::Kind::Box ? raycast(ray, volume.box) : raycast(ray, volume.capsule);
}

std::optional<SurfaceHit> raycast(const Ray& ray, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  // Möller–Trumbore; a positive determinant means the ray meets the front.
  const glm::vec3 e1 = b - a;
  const glm::vec3 e2 = c - a;
  const glm::vec3 p = glm::cross(ray.direction, e2);
  const float determinant = glm::dot(e1, p);
  // Back faces, edge-on rays, triangles without area and NaN all stop here. For the triangle
  // (0,0,0), (0,0,1), (1,0,0) and a ray from (0.25,2,0.25) straight down, the determinant is 1, u
  // = v = 0.25, t = 2 and the normal is +y.
  if (!(determinant > 0.0f)) return std::nullopt;
  const float inverse = 1.0f / determinant;
  const glm::vec3 s = ray.origin - a;
  const float u = glm::dot(s, p) * inverse;
  if (u < 0.0f || u > 1.0f) return std::nullopt;
  const glm::vec3 q = glm::cross(s, e1);
  const float v = glm::dot(ray.direction, q) * inverse;
  if (v < 0.0f || u + v > 1.0f) return std::nullopt;
  const float t = glm::dot(e2, q) * inverse;
  if (t < 0.0f) return std::nullopt;
  return SurfaceHit{t, glm::normalize(glm::cross(e1, e2))};
}

}  // namespace engine
