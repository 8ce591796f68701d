#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "hosts/cli/player_edit.h"

namespace jamless::cli {

// A drag from a road point to a point of another road that the drawing tool turns into a road: it leaves the first
// road over open ground, meets no obstacle and reaches the second road.
struct RoadDrag {
  glm::vec2 from{0}, to{0};  // ground points (x, z)
  float length = 0;
  // Car-seconds of standing cars seen near `from` in the first minute of idle play: the queues it may relieve.
  float queueNearStart = 0;
};

// What a player sees of a level at the start of play: the roads that can be drawn between its road points, and
// where cars stand in queues when nobody plays.
struct LevelSurvey {
  std::vector<RoadDrag> roads;         // most queued near the start first, then shortest
  std::vector<TutorialStep> tutorial;  // the steps of a tutorial the level shows, none when it shows none
};

// Loads the level template under `seed` on the play command's screen, starts play, tries a drag between the nearest
// free road points of each ordered pair of roads through the camera as the drawing tool would see it, then watches
// a minute of idle traffic; reads the tutorial the level shows, as its hand and bar show it. With `remoteConfig` (a
// file name) the level is surveyed under that remote configuration, as the games the bot plays are.
LevelSurvey SurveyLevel(const std::string& levelTemplate, std::uint64_t seed,
                        const std::optional<std::string>& remoteConfig);

}  // namespace jamless::cli
