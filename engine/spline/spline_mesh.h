#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/spline/spline.h"

namespace engine {

// A mesh repeated end to end along a spline, such as the arrows on a drawn road.
// Hosts draw `mesh` at each placement.
class SplineMesh final : public ComponentOf<SplineMesh> {
 public:
  // How many whole repeats fit along the spline; none without a spline or a positive spacing.
  int repeatCount() const;
  // Where each repeat sits: the middle of its stretch of spline.
  std::vector<SplineSample> placements() const;

  Ref<Spline> spline;
  std::string mesh;
  float spacing = 1.0f;  // world units of spline per repeat
};

}  // namespace engine
