#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "game/roads/start_order.h"

namespace jamless {

// The catalogues of the network's entry objects, junction points and road points that the roads and junction
// points search when they link at level start. It sits on the building tool's object and fills itself when made,
// before anything links.
class PointCatalogue : public engine::ComponentOf<PointCatalogue> {
 public:
  std::vector<engine::Ref<engine::Transform>> backwardPoints;
  std::vector<engine::Ref<engine::Transform>> forwardPoints;
  std::vector<engine::Ref<engine::Transform>> junctionPoints;
  std::vector<engine::Ref<engine::Transform>> lanePoints;

  int executionOrder() const override { return start_order::kPointCatalogues; }
  void onCreate() override;

  // Fills the catalogues from the objects in the scene now; objects made later are not added.
  void fillCatalogues();
};

}  // namespace jamless
