#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/levels/level_builder.h"
#include "game/config/level_table.h"

namespace jamless {

// Loads a level template into `engine` as the game scene's start-up does for its network: when this returns the
// building tool's catalogues are filled, every road and junction point has linked and the route table is traced.
// A fresh engine per level: the scene is registered under the game scene's name.
void LoadLevelNetwork(engine::Engine& engine, const LevelTemplate& level);

// What keeps a loaded level from playing `row` (none: its template alone): every link found beside the lane it
// continues; every light site a light with its stop collider and lamp in its controller's cycle, every crosswalk
// its pedestrian and both walks; every spawner letter the row gives a pattern has a spawn point with a spawner,
// every target of the pattern is among that spawner's targets and has a route; every junction the row gives a
// pattern exists with a gate for each number of it and no gate left out; at least as many light and crosswalk sites
// as the row allows; a tutorial's course starts and ends on a road with no obstacle between. One sentence per
// problem; none when the level passes.
std::vector<std::string> CheckLevel(const engine::Engine& engine, const LevelInfo* row);

}  // namespace jamless
