#pragma once
// Small scenes for the traffic tests: an engine with a traffic controller, the remote defaults and the car template.
#include <memory>

#include "engine/core/engine.h"
#include "game/frame/traffic_controller.h"
#include "game/levels/remote_config_manager.h"
#include "game/traffic/car_template.h"

namespace jamless::testing {

// A frame time that sums exactly in single precision.
inline constexpr float kFrame = 1.0f / 64.0f;

struct TrafficScene {
  engine::Engine engine{7};
  std::unique_ptr<engine::Template> car = BuildCarTemplate();
  TrafficController* traffic = nullptr;

  TrafficScene() {
    if (!GlobalVariables::RemoteConfig) GlobalVariables::RemoteConfig = std::make_unique<RemoteConfigManager>();
    traffic = &engine.createObject("TrafficController").addComponent<TrafficController>();
    traffic->playerState = TrafficController::PlayerState::play;
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine.advance(kFrame);
  }
  void runSeconds(float seconds) { run(static_cast<int>(seconds / kFrame + 0.5f)); }
};

}  // namespace jamless::testing
