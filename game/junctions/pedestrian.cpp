/*
 * Builds a shifted copy of the waypoints and runs a linear looping tween along it, turning the
 * pedestrian at each leg. The tween's callback reads pathPositions, so restartWalk kills the old
 * tween before refilling them.
 */
#include "game/junctions/pedestrian.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/services/random.h"

namespace jamless {

namespace {
constexpr float kSidewaysOffset = 1.2f;

glm::vec3 randomSidewaysOffset(engine::Random& random) {
  glm::vec3 side = random.insideUnitSphere();
  side.y = 0;
  const float length = glm::length(side);
  // A draw straight up or down has no sideways length to divide by and gives no offset.
  return length > 0 ? side * (kSidewaysOffset / length) : glm::vec3(0.0f);
}
}  // namespace

void Pedestrian::onStart() { restartWalk(); }

void Pedestrian::restartWalk() {
  tween.kill();
  // Two positions at least, to face along.
  if (count() < 2 || std::any_of(path.begin(), path.end(), [](const auto& waypoint) { return !waypoint; })) return;
  engine::Engine& game = *engine();
  offset = randomSidewaysOffset(game.random());

  pathPositions.clear();
  // With four waypoints, direction 1 takes 0, 1, 2 and direction -1 takes 3, 2, 1.
  for (int k = 0; k < count(); ++k)
    pathPositions.push_back(path[direction == 1 ? k : count() - k]->position() + offset);
  transform().setPosition(pathPositions[0]);
  transform().lookAt(pathPositions[1]);

  // A lap lasts 1 to 1.5 times lapSeconds, so walkers on one path drift apart.
  const float duration = lapSeconds + game.random().range(0.0f, lapSeconds * 0.5f);
  tween = game.tweens()
              .path(transform(), pathPositions, duration)
              .setLoops(-1, engine::LoopType::Restart)
              .setEase(engine::Ease::Linear)
              .setLink(*this)
              .onWaypointChange([this](int waypoint) {
                // The leg towards this waypoint has begun: face where the pedestrian is going.
                const glm::vec3 ahead = pathPositions[waypoint];
                // Aiming at its own height keeps the pedestrian from tilting.
                transform().lookAt({ahead.x, transform().position().y, ahead.z});
              });
}

}  // namespace jamless
