#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "game/config/level_table.h"

namespace jamless {

// A level as the level manager's catalogue holds it: the template to instantiate and its data asset, and the
// pedestrian its crosswalks create (one for all levels built together).
struct LevelTemplate {
  std::string name;
  std::unique_ptr<engine::Template> prefab;
  LevelData data;
  std::shared_ptr<const engine::Template> pedestrian = nullptr;
};

// Builds level templates from their descriptions (data/levels/levels.json): one JSON object whose members are
// template names, each a description of one level:
//   "floor":      [x0, z0, x1, z1], the ground the drawing tool's rays land on;
//   "spawners":   letter → {"road": polyline from the network to the spawn point, "targets": letters it sends
//                 cars to, "pattern": its own spawn pattern}; a spawn point without "targets" is a destination only;
//   "roads":      name → polyline, the roads between junctions;
//   "junctions":  name → {"ends": road ends in gate order, "pattern": its own gate pattern}; an end is a spawner's
//                 letter (its road's start) or "R.start" / "R.end";
//   "lights":     junction name → one light group per gate ("A", "B", or "-" for no light);
//   "crosswalks": [{"road": a road name or spawner letter, "at": fraction of the way along}];
//   "obstacles":  [[x0, z0, x1, z1], ...];
//   "camera":     LevelData switches and limits by their names;
//   "tutorial":   {"name": "Path", "Light" or "CrossWalk", "steps": [...]}, each step {"draw": the course of the
//                 road to draw}, {"lights": {junction: [gate numbers]}} or {"crosswalks": [crosswalk numbers]},
//                 carried as the template's LevelTutorial.
// Polylines are [[x, z], ...]. A description that cannot be built is left out with a sentence in `problems`.
// `carModel` (none in tests that spawn nothing) is the car every spawner creates.
std::vector<LevelTemplate> BuildLevelTemplates(std::string_view descriptions, engine::GameObject* carModel,
                                               std::vector<std::string>& problems);

// The same for the built-in descriptions.
std::vector<LevelTemplate> BuildBuiltinLevelTemplates(engine::GameObject* carModel, std::vector<std::string>& problems);

// The level of that name (compared exactly, as the level order names templates), or none.
const LevelTemplate* FindLevelTemplate(const std::vector<LevelTemplate>& levels, std::string_view name);

}  // namespace jamless
