#include "game/junctions/light_controller.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "game/junctions/traffic_light.h"

namespace jamless {

namespace {
using Lights = std::vector<engine::Ref<TrafficLight>>;

bool AnyGreen(const Lights& lights, TrafficLight::LightType group) {
  return std::any_of(lights.begin(), lights.end(), [group](const auto& light) {
    return light && light->lightType == group && light->type == TrafficLight::Type::green;
  });
}
void ChangeAll(const Lights& lights) {
  for (const auto& light : lights)
    if (light) light->ChangeLight();
}
}  // namespace

void LightController::onStart() {
  for (const LightAndJunction& entry : allJunctionsAndLights)
    for (const auto& light : entry.allLights) {
      if (!light) continue;
      if (light->lightType == TrafficLight::LightType::A) light->type = TrafficLight::Type::red;
      if (light->lightType == TrafficLight::LightType::B) light->type = TrafficLight::Type::green;
    }
}

void LightController::onFrame() {
  if (allJunctionsAndLights.empty()) return;
  const Lights& lights = allJunctionsAndLights.front().allLights;
  const float frame = engine()->time().deltaTime();
  if (AnyGreen(lights, TrafficLight::LightType::A)) {
    ATypeLightsElapsedTime += frame;
    BTypeLightsElapsedTime = YellowLightElapsedTime = 0;
    if (ATypeLightsElapsedTime >= ATypeLightGreenTime) ChangeAll(lights);
  } else if (AnyGreen(lights, TrafficLight::LightType::B)) {
    BTypeLightsElapsedTime += frame;
    ATypeLightsElapsedTime = YellowLightElapsedTime = 0;
    if (BTypeLightsElapsedTime > BTypeLightGreenTime) ChangeAll(lights);
  } else {
    YellowLightElapsedTime += frame;
    if (YellowLightElapsedTime >= YellowLightTime) ChangeAll(lights);
  }
}

void LightController::SetGreenTime(const TrafficLight& light, float seconds) {
  (light.lightType == TrafficLight::LightType::A ? ATypeLightGreenTime : BTypeLightGreenTime) = seconds;
}

}  // namespace jamless
