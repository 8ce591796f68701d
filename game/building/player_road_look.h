#pragma once
#include <glm/vec3.hpp>

#include "engine/core/game_object.h"

namespace jamless {

// The player's roads, drawn with the engine's meshes so that every host shows them, in the style of the level's own
// look (game/levels/level_visuals, a floor above, which the tool may not include). The drawing tool calls these as a
// trace grows; `look` is the object the pieces go under. They carry renderers only, never a collider.
//
// A player road's width: a little narrower than the level's roads.
inline constexpr float kPlayerRoadWidth = 7;

// One stretch of a player road from `from` to `to` (world points): blue asphalt a little narrower than the level's
// roads, a round joint at `from`, and a white arrow in the middle pointing the way the cars will drive.
void AddPlayerRoadPiece(engine::GameObject& look, const glm::vec3& from, const glm::vec3& to);
// The waypoint: a yellow marker at the head of the trace, under the finger; moved to each new head.
engine::GameObject& AddTraceHead(engine::GameObject& look, const glm::vec3& at);
void MoveTraceHead(engine::GameObject& head, const glm::vec3& at);
// The end-point marker: a green disc where a finished road joins the road it reached.
void AddEndPointMarker(engine::GameObject& look, const glm::vec3& at);
// The discard look: every piece under `look` turns the release colour (a see-through greyed red), as a trace does
// that cannot become a road.
void ShowDiscarded(engine::GameObject& look);

}  // namespace jamless
