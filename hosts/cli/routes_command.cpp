/*
 * Prints the routes a built-in level has once its network is loaded, without playing a frame.
 * `run` finds the template, loads it into a fresh engine and copies the session's route table into
 * a JSON array. The text and the `--json` output are both written from that array, so they agree
 * on spawners, targets and points.
 */
#include <array>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "game/levels/level_builder.h"
#include "game/levels/level_check.h"
#include "game/roads/car_spawner.h"
#include "game/roads/point.h"
#include "game/roads/route_controller.h"
#include "game/roads/car_spawner.h"
#include "game/roads/spawn_point_name.h"
#include "game/session/game_session.h"
#include "hosts/cli/commands.h"

namespace jamless::cli {

namespace {

constexpr Flag kTemplate{"--template", "LNAME"};
constexpr Flag kJson{"--json", ""};
constexpr std::array kFlags = {kTemplate, kJson};

std::string LetterOf(const CarSpawner* spawner) {
  // The letter sits in a component beside the spawner on the same object. A null spawner or one
  // without that component gives "?", so a route with no known end is still listed.
  const auto* pair = spawner ? spawner->gameObject().getComponent<SpawnPointName>() : nullptr;
  return pair ? pair->letter : "?";
}

int run(const Options& options, std::ostream& out, std::ostream& err) {
  const std::optional<std::string> name = options.value(kTemplate.name);
  if (!name) return usageError(routesCommand, "--template LNAME is required", err);
  std::vector<std::string> unbuilt;
  const std::vector<LevelTemplate> levels = BuildBuiltinLevelTemplates(nullptr, unbuilt);
  const LevelTemplate* level = FindLevelTemplate(levels, *name);
  if (!level) {
    err << "jamless routes: no level template named \"" << *name << "\"\n";
    // The templates that failed to build are named only here, since the one asked for may be among
    // them.
    for (const std::string& problem : unbuilt) err << "  " << problem << '\n';
    return 1;
  }
  engine::Engine engine;
  LoadLevelNetwork(engine, *level);

  // The ordered kind of JSON keeps keys as they were inserted, so "spawner" comes before "routes"
  // in the output.
  nlohmann::ordered_json table = nlohmann::ordered_json::array();
  for (const SpawnerRoutes& row : GameSession::Of(engine).routes->allRoutes) {
    nlohmann::ordered_json routes = nlohmann::ordered_json::array();
    for (const Route& route : row.routes) {
      nlohmann::ordered_json points = nlohmann::ordered_json::array();
      // A null point is kept as "?", so the count and the positions of the others stay right.
      for (const auto& point : route.points) points.push_back(point ? point->gameObject().name() : "?");
      // "points" is the number of points and "names" the list itself; the text output below relies
      // on that.
      routes.push_back({{"target", LetterOf(route.destination.get())}, {"points", points.size()}, {"names", points}});
    }
    table.push_back({{"spawner", LetterOf(row.origin.get())}, {"routes", routes}});
  }
  if (options.has(kJson.name)) {
    out << nlohmann::ordered_json{{"template", *name}, {"spawners", table}}.dump(2) << '\n';
    return 0;
  }
  // A spawner A with one route of three points to B gives "A: 1 routes", then an indented "to B, 3
  // points:" followed by the three names.
  for (const auto& row : table) {
    out << row["spawner"].get<std::string>() << ": " << row["routes"].size() << " routes\n";
    for (const auto& route : row["routes"]) {
      out << "  to " << route["target"].get<std::string>() << ", " << route["points"].get<int>() << " points:";
      for (const auto& point : route["names"]) out << ' ' << point.get<std::string>();
      out << '\n';
    }
  }
  return 0;
}

}  // namespace

const Command routesCommand{"routes", "--template LNAME [--json]",
                            "print the route table a level traces at its start, spawner by spawner", kFlags, run};

}  // namespace jamless::cli
