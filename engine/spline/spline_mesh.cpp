/*
 * Fits whole repeats of spacing along a spline and samples the pose at the middle of each.
 */
#include "engine/spline/spline_mesh.h"

#include <cmath>

namespace engine {

int SplineMesh::repeatCount() const {
  const Spline* path = spline;
  // The negated test refuses a NaN spacing too.
  if (!path || !(spacing > 0.0f)) return 0;
  return static_cast<int>(std::floor(path->length() / spacing));
}

std::vector<SplineSample> SplineMesh::placements() const {
  std::vector<SplineSample> found;
  const int count = repeatCount();
  for (int i = 0; i < count; ++i) found.push_back(spline->evaluate(spline->travel(0.0, (i + 0.5f) * spacing)));
  return found;
}

}  // namespace engine
