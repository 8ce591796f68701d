/*
 * Hides the trees that stand in the way when a player road is built. onCreate listens for
 * PlayerRoadBuilt and hands the road's spline points to clearAlong, which measures each standing
 * tree against the stretches between them on the ground plane, ignoring height.
 */
#include "game/levels/grove.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <variant>

#include "engine/core/engine.h"
#include "engine/spline/spline.h"
#include "game/building/player_road_look.h"
#include "game/session/game_session.h"

namespace jamless {

namespace {

glm::vec2 Ground(const glm::vec3& point) { return {point.x, point.z}; }

// The distance on the ground from `point` to the stretch from `from` to `to`.
float DistanceToStretch(glm::vec2 point, glm::vec2 from, glm::vec2 to) {
  const glm::vec2 along = to - from;
  // The length is squared, which turns the dot product into a share of the stretch: for (3, 4)
  // against (0, 0) to (10, 0), 30 / 100 = 0.3, the nearest point is (3, 0) and the distance 4.
  const float length = glm::dot(along, along);
  const float share = length > 0 ? std::clamp(glm::dot(point - from, along) / length, 0.0f, 1.0f) : 0.0f;
  return glm::distance(point, from + along * share);
}

}  // namespace

void Grove::onCreate() {
  eventsKey_ = GameSession::Of(*engine()).events().listen([this](const PlayEvent& event) {
    const auto* built = std::get_if<PlayerRoadBuilt>(&event.what);
    const auto* spline = built && built->road ? built->road->getComponent<engine::Spline>() : nullptr;
    if (!spline) return;
    std::vector<glm::vec3> points;
    for (int i = 0; i < spline->pointCount(); ++i) points.push_back(spline->pointPosition(i));
    clearAlong(points);
  });
}

void Grove::onDestroy() {
  // The listener captures this grove, so it must be removed before the grove is gone.
  if (eventsKey_ >= 0) GameSession::Of(*engine()).events().stopListening(eventsKey_);
}

void Grove::clearAlong(const std::vector<glm::vec3>& points) {
  for (int i = 0; i < transform().childCount(); ++i) {
    engine::GameObject& tree = transform().child(i)->gameObject();
    if (!tree.activeSelf()) continue;
    const glm::vec2 foot = Ground(tree.transform().position());
    // For a road 7 wide and a tree of scale 8 this is 3.5 + 2.8 = 6.3: a trunk 6 away is hidden,
    // one 6.5 away stays.
    const float reach = kPlayerRoadWidth / 2 + kCrownReach * tree.transform().localScale().y;
    for (std::size_t p = 0; p < points.size(); ++p) {
      // The last point pairs with itself, so a road of one point is still measured.
      const glm::vec2 from = Ground(points[p]), to = Ground(points[std::min(p + 1, points.size() - 1)]);
      if (DistanceToStretch(foot, from, to) < reach) {
        tree.setActive(false);
        break;
      }
    }
  }
}

}  // namespace jamless
