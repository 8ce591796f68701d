#pragma once
// World-space shapes and the tests between them that ray casts and trigger volumes use.
#include <algorithm>
#include <glm/glm.hpp>
#include <optional>
#include <utility>

namespace engine {

// A ray with a unit direction.
struct Ray {
  glm::vec3 origin;
  glm::vec3 direction;

  // None when the direction is zero, or anything is not finite.
  static std::optional<Ray> from(const glm::vec3& origin, const glm::vec3& direction);
  glm::vec3 at(float distance) const { return origin + direction * distance; }
};

// Axis-aligned box; an empty one has min above max.
struct Aabb {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};

  // Finite and not empty.
  bool valid() const;
  bool overlaps(const Aabb& other) const {
    return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y && other.min.y <= max.y &&
           min.z <= other.max.z && other.min.z <= max.z;
  }
  // The stretch [enter, exit] of [0, maxDistance] that the ray spends inside; false if none.
  bool clip(const Ray& ray, float maxDistance, float& enter, float& exit) const;
};

inline bool Aabb::clip(const Ray& ray, float maxDistance, float& enter, float& exit) const {
  enter = 0.0f;
  exit = maxDistance;
  for (int i = 0; i < 3; ++i) {
    const float o = ray.origin[i];
    const float d = ray.direction[i];
    if (d == 0.0f) {
      if (o < min[i] || o > max[i]) return false;
      continue;
    }
    float near = (min[i] - o) / d;
    float far = (max[i] - o) / d;
    if (near > far) std::swap(near, far);
    enter = std::max(enter, near);
    exit = std::min(exit, far);
    if (enter > exit) return false;
  }
  return true;
}

// Box of any orientation: centre, unit axes (the columns) and half extents along them.
struct Obb {
  glm::vec3 center{0.0f};
  glm::mat3 axes{1.0f};
  glm::vec3 halfSize{0.0f};

  // Half the size of its bounds along each world axis.
  glm::vec3 extent() const;
};

// Every point within `radius` of the segment a–b: a sphere when a == b.
struct Capsule {
  glm::vec3 a{0.0f};
  glm::vec3 b{0.0f};
  float radius = 0.0f;

  Aabb bounds() const;
};

// The solid a collider fills, for overlap tests.
struct Volume {
  enum class Kind { Box, Capsule };
  Kind kind = Kind::Capsule;
  Obb box;
  Capsule capsule;
};

// Exact for every pair of kinds (touching counts as overlapping).
bool overlap(const Volume& first, const Volume& second);

struct SurfaceHit {
  float distance = 0.0f;
  glm::vec3 normal{0.0f};
};

// Where a ray entering from outside meets the surface. A ray that starts inside the solid meets nothing.
std::optional<SurfaceHit> raycast(const Ray& ray, const Obb& box);
std::optional<SurfaceHit> raycast(const Ray& ray, const Capsule& capsule);
std::optional<SurfaceHit> raycast(const Ray& ray, const Volume& volume);
// Only the front face is met. The front is the side that cross(b - a, c - a) points to: seen from the front,
// a, b, c run counter-clockwise (an upward floor triangle is (0,0,0), (0,0,1), (1,0,0)).
std::optional<SurfaceHit> raycast(const Ray& ray, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);

}  // namespace engine
