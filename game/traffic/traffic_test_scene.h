#pragma once
// Small scenes for the traffic tests: an engine with a traffic controller, the remote defaults and the car template.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "game/frame/traffic_controller.h"
#include "game/levels/remote_config_manager.h"
#include "game/roads/network_builder.h"
#include "game/session/game_session.h"
#include "game/traffic/car.h"
#include "game/traffic/car_template.h"

namespace jamless::testing {

// A frame time that sums exactly in single precision.
inline constexpr float kFrame = 1.0f / 64.0f;

struct TrafficScene {
  engine::Engine engine{7};
  std::unique_ptr<engine::Template> car = buildCarTemplate();
  TrafficController* traffic = nullptr;

  TrafficScene() {
    GameSession::Of(engine).configuration = std::make_shared<RemoteConfigManager>(RemoteConfig::Of(engine));
    traffic = &engine.createObject("TrafficController").addComponent<TrafficController>();
    traffic->playerState = TrafficController::PlayerState::play;
  }
  // A car without a road: it stands where it is put, its body 2.2 to the right of the root. Only that body shows,
  // as a spawner sending it forward leaves it, so no ray meets the hidden one.
  Car& addCar(const glm::vec3& at = {0, 0, 0}, float heading = 0) {
    const glm::quat turn = glm::angleAxis(glm::radians(heading), glm::vec3(0, 1, 0));
    auto& added = *engine.instantiate(car->root(), at, turn).getComponent<Car>();
    added.leftBody->gameObject().setActive(false);
    return added;
  }
  // A tagged box reaching the rays' height, its near face `ahead` units in front of the body of a car at the origin.
  engine::GameObject& obstacle(const std::string& tag, float ahead, engine::GameObject* parent = nullptr) {
    engine::GameObject& object = parent ? parent->createChild(tag) : engine.createObject(tag);
    object.setTag(tag);
    object.transform().setPosition({2.2f, 0, -0.4f + ahead + 0.5f});
    auto& box = object.addComponent<engine::BoxCollider>();
    box.setSize({3, 4, 1});
    box.setCenter({0, 2, 0});
    return object;
  }
  // Loads a game scene with the building tool, the route controller, what `build` adds and a traffic controller
  // in play, and runs its first frame.
  void loadNetwork(const std::function<void(NetworkBuilder&)>& build) {
    loadNetworkScene(engine, [this, &build](NetworkBuilder& network) {
      network.buildingTool();
      network.routeController();
      build(network);
      traffic = &engine.createObject("TrafficController").addComponent<TrafficController>();
      traffic->playerState = TrafficController::PlayerState::play;
    });
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine.advance(kFrame);
  }
  void runSeconds(float seconds) { run(static_cast<int>(seconds / kFrame + 0.5f)); }
  // Moves a car by hand, a step along x every frame.
  void drive(Car& moved, int frames) {
    for (int i = 0; i < frames; ++i) {
      moved.transform().setPosition(moved.transform().position() + glm::vec3(0.1f, 0, 0));
      run(1);
    }
  }
};

}  // namespace jamless::testing
