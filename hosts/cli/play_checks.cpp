/*
 * Looks over a running game once per call and lists the faults it finds, as fixed sentences. Cars
 * are checked one by one, then the session's counters; a session part that is absent is skipped
 * and counts as no fault.
 */
#include "hosts/cli/play_checks.h"

#include <cmath>

#include "engine/core/engine.h"
#include "game/building/road_drawing_tool.h"
#include "game/frame/traffic_controller.h"
#include "game/session/game_session.h"
#include "game/traffic/car.h"

namespace jamless::cli {

std::vector<std::string> ImpossibleStates(const engine::Engine& engine) {
  std::vector<std::string> found;
  const auto check = [&found](bool holds, const char* fault) {
    if (!holds) found.emplace_back(fault);
  };
  // One flag for all cars, cleared by the first bad one and never set again, so ten cars with NaN
  // positions still give one sentence.
  bool placesAreNumbers = true, speedsAreNumbers = true;
  for (const Car* car : engine.findAll<Car>()) {
    const glm::vec3 at = car->transform().position();
    placesAreNumbers = placesAreNumbers && !std::isnan(at.x) && !std::isnan(at.y) && !std::isnan(at.z);
    speedsAreNumbers = speedsAreNumbers && !std::isnan(car->followSpeed());
  }
  check(placesAreNumbers, "a car position is not a number");
  check(speedsAreNumbers, "a car speed is not a number");
  const GameSession& session = GameSession::Of(engine);
  if (const TrafficController* traffic = session.traffic) {
    check(traffic->carsOnMap >= 0, "the traffic controller counts fewer than 0 cars on the map");
    check(traffic->angryCars >= 0, "the traffic controller counts fewer than 0 angry cars");
  }
  if (const RoadDrawingTool* tool = session.roadDrawingTool)
    check(tool->drawsLeft() >= 0, "the player has fewer than 0 roads left to draw");
  return found;
}

}  // namespace jamless::cli
