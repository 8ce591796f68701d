/*
 * Registers the catalogue with the game session, where roads look it up, and fills its four lists
 * by tag.
 */
#include "game/roads/point_catalogue.h"

#include <string_view>

#include "engine/core/engine.h"
#include "game/session/game_session.h"

namespace jamless {

void PointCatalogue::onCreate() {
  GameSession::Of(*engine()).pointCatalogue = this;
  fillCatalogues();
}

void PointCatalogue::fillCatalogues() {
  const auto catalogue = [this](std::string_view tag) {
    std::vector<engine::Ref<engine::Transform>> found;
    for (engine::GameObject* object : engine()->findWithTag(tag)) found.emplace_back(object->transform());
    return found;
  };
  // Each list is replaced, not extended, so a repeated call leaves no duplicates.
  backwardPoints = catalogue("BackwardPoint");
  forwardPoints = catalogue("ForwardPoint");
  junctionPoints = catalogue("junctionPoint");
  lanePoints = catalogue("Point");
}

}  // namespace jamless
