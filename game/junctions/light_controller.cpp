/*
 * Runs the light cycle by timing whichever phase the lamps themselves show: A green, B green, or
 * neither, which counts as yellow. Each phase adds up its own time and clears the other two, so
 * the next one starts from zero. When the time is up, every light of the first entry moves one
 * state on, and the new lamps pick the next frame's phase.
 */
#include "game/junctions/light_controller.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "game/junctions/traffic_light.h"

namespace jamless {

namespace {
using Lights = std::vector<engine::Ref<TrafficLight>>;

bool anyGreen(const Lights& lights, TrafficLight::Group group) {
  return std::any_of(lights.begin(), lights.end(), [group](const auto& light) {
    return light && light->group == group && light->state == TrafficLight::State::green;
  });
}
void advanceAll(const Lights& lights) {
  for (const auto& light : lights)
    if (light) light->advance();
}
}  // namespace

void LightController::onStart() {
  for (const LightSet& entry : sets)
    for (const auto& light : entry.lights) {
      if (!light) continue;
      // Red and green are two states apart, so groups that advance together are never both green.
      if (light->group == TrafficLight::Group::A) light->state = TrafficLight::State::red;
      if (light->group == TrafficLight::Group::B) light->state = TrafficLight::State::green;
    }
}

void LightController::onFrame() {
  if (sets.empty()) return;
  const Lights& lights = sets.front().lights;
  const float frame = engine()->time().deltaTime();
  if (anyGreen(lights, TrafficLight::Group::A)) {
    greenElapsedA_ += frame;
    greenElapsedB_ = yellowElapsed_ = 0;
    if (greenElapsedA_ >= greenSecondsA) advanceAll(lights);
  } else if (anyGreen(lights, TrafficLight::Group::B)) {
    greenElapsedB_ += frame;
    greenElapsedA_ = yellowElapsed_ = 0;
    // B must exceed its time, while A only reaches its own: with 1/64 s frames, 10 s last 641
    // frames and A's 5 s last 320.
    if (greenElapsedB_ > greenSecondsB) advanceAll(lights);
  } else {
    yellowElapsed_ += frame;
    if (yellowElapsed_ >= yellowSeconds) advanceAll(lights);
  }
}

void LightController::setGreenSeconds(const TrafficLight& light, float seconds) {
  (light.group == TrafficLight::Group::A ? greenSecondsA : greenSecondsB) = seconds;
}

}  // namespace jamless
