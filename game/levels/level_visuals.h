#pragma once
#include <glm/vec3.hpp>

#include "engine/core/game_object.h"

namespace jamless {

// Gives a built level its look, readable from above on a small screen: the floor, the buildings, the roads with
// their centre lines, the junction boxes and the spawn points get meshes, and the parts that the light and
// crosswalk sites switch (site markers, lamps, stripes, bridge) get their shape and place. Adds renderers only,
// never a collider, so the cars and the drawing tool meet the level as before.
void AddLevelVisuals(engine::GameObject& levelRoot);

// The player's roads, drawn with the engine's meshes so that every host shows them. The drawing tool calls these as
// a trace grows; `look` is the object the pieces go under (they carry renderers only, never a collider).
//
// One stretch of a player road from `from` to `to` (world points): asphalt as wide as the level's roads, a round
// joint at `from`, and a white arrow in the middle pointing the way the cars will drive.
void AddPlayerRoadPiece(engine::GameObject& look, const glm::vec3& from, const glm::vec3& to);
// The waypoint: a marker at the head of the trace, under the finger; moved to each new head.
engine::GameObject& AddTraceHead(engine::GameObject& look, const glm::vec3& at);
void MoveTraceHead(engine::GameObject& head, const glm::vec3& at);
// The end-point marker: a ring where a finished road joins the road it reached.
void AddEndPointMarker(engine::GameObject& look, const glm::vec3& at);
// The discard look: every piece under `look` turns the release colour (a greyed red), as a trace does that cannot
// become a road.
void ShowDiscarded(engine::GameObject& look);

}  // namespace jamless
