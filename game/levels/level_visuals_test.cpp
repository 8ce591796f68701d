/*
 * Checks the looks that the builder gives the built-in levels and what a further AddLevelVisuals
 * call does to them. One test asks that each floor, obstacle and road has at least one renderer.
 * The other writes the colliders and the routes out as text before and after the call, so that a
 * single string comparison covers the whole level and a failure prints what differs.
 */
#include "game/levels/level_visuals.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/physics/colliders.h"
#include "engine/render/renderers.h"
#include "game/levels/level_builder.h"
#include "game/levels/level_check.h"
#include "game/roads/car_spawner.h"
#include "game/roads/point.h"
#include "game/roads/road.h"
#include "game/roads/route_controller.h"
#include "game/session/game_session.h"

namespace jamless {
namespace {

// Every collider of the level as car rays and the drawing tool meet it.
std::string Colliders(const engine::GameObject& root) {
  // Each line holds a name, the enabled flag and the trigger flag, so a collider that is added,
  // removed, renamed or switched changes the text.
  std::ostringstream out;
  for (const engine::Collider* collider : root.getComponentsInChildren<engine::Collider>(true))
    out << collider->gameObject().name() << ' ' << collider->enabled() << ' ' << collider->isTrigger() << '\n';
  return out.str();
}

// The route table, point by point.
std::string RouteTable(const LevelTemplate& level) {
  // A new engine for each call: the network is loaded afresh from the template as it stands now,
  // so a second call sees what happened to the prefab since the first.
  engine::Engine engine;
  LoadLevelNetwork(engine, level);
  std::ostringstream out;
  for (const SpawnerRoutes& row : GameSession::Of(engine).routes->allRoutes) {
    for (const Route& route : row.routes) {
      out << row.origin->gameObject().name() << " to " << route.destination->gameObject().name() << ':';
      for (const auto& point : route.points) out << ' ' << point->gameObject().name();
      out << '\n';
    }
  }
  return out.str();
}

// The search goes through the children too, so a mesh hung on a child object counts for its
// parent.
std::size_t Renderers(const engine::GameObject& object) {
  return object.getComponentsInChildren<engine::Renderer>(true).size();
}

TEST(LevelVisuals, EveryLevelDrawsItsFloorBuildingsAndRoads) {
  std::vector<std::string> unbuilt;
  for (const LevelTemplate& level : BuildBuiltinLevelTemplates(nullptr, unbuilt)) {
    const engine::GameObject& root = level.prefab->root();
    for (const engine::BoxCollider* box : root.getComponentsInChildren<engine::BoxCollider>(true)) {
      const engine::GameObject& object = box->gameObject();
      // Box colliders with other tags may stay without a look.
      if (object.compareTag("Floor") || object.compareTag("Obstacle")) {
        EXPECT_GT(Renderers(object), 0u) << level.name << ": " << object.name();
      }
    }
    for (const Road* road : root.getComponentsInChildren<Road>(true))
      EXPECT_GT(Renderers(road->gameObject()), 0u) << level.name << ": " << road->gameObject().name();
  }
}

// Looks added once more must change nothing that cars, the drawing tool or the route tracer meet.
TEST(LevelVisuals, AddNoColliderAndLeaveTheRouteTableAsItWas) {
  std::vector<std::string> unbuilt;
  for (const LevelTemplate& level : BuildBuiltinLevelTemplates(nullptr, unbuilt)) {
    engine::GameObject& root = level.prefab->root();
    const std::string colliders = Colliders(root);
    const std::string routes = RouteTable(level);
    const std::size_t renderers = Renderers(root);
    // Two empty tables would compare equal and prove nothing, so the test stops here if a level
    // has no routes.
    ASSERT_FALSE(routes.empty()) << level.name;

    AddLevelVisuals(root);

    // Shows that the call did something; without it the two comparisons below would also hold for
    // a call that does nothing.
    EXPECT_GT(Renderers(root), renderers) << level.name;
    EXPECT_EQ(Colliders(root), colliders) << level.name;
    EXPECT_EQ(RouteTable(level), routes) << level.name;
  }
}

}  // namespace
}  // namespace jamless
