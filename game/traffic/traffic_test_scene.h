#pragma once
// Small scenes for the traffic tests: an engine with a traffic controller, the remote defaults and the car template.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/maths.h"
#include "engine/physics/physics.h"
#include "game/frame/traffic_controller.h"
#include "game/junctions/junction.h"
#include "game/junctions/junction_fixtures.h"
#include "game/config/remote_config_manager.h"
#include "game/roads/junction_point.h"
#include "game/roads/network_builder.h"
#include "game/roads/ray_target.h"
#include "game/session/game_session.h"
#include "game/traffic/car.h"
#include "game/traffic/car_template.h"

namespace jamless::testing {

// The tests' way into a car: its state groups to set up or check, and the reactions to markers to call directly.
struct CarProbe {
  Car& car;

  // Puts the car in a phase as a fixture does, without the transition that leads there.
  void setPhase(Car::Phase phase) { car.phase_ = phase; }
  auto& motion() { return car.motion_; }
  auto& tuning() { return car.tuning_; }
  auto& ahead() { return car.ahead_; }
  auto& junction() { return car.junction_; }
  auto& light() { return car.light_; }
  auto& conflict() { return car.conflict_; }
  auto& mood() { return car.mood_; }
  auto& route() { return car.route_; }
  auto& glide() { return car.glide_; }
  auto& bodies() { return car.bodies_; }
  bool gliding() const { return car.gliding(); }
  bool holdsPoint() const { return car.holdsPoint(); }
  // Shows one body as a spawner sending the car that way does.
  void show(engine::Transform* body) {
    for (engine::Transform* each : {car.bodies_.rightBody.get(), car.bodies_.leftBody.get()})
      each->gameObject().setActive(each == body);
    car.motion_.body = body;
  }
  // Queued at `gate` of `junction`, as an occupied junction leaves a car at the start of its way.
  void queueAt(Junction& junction, int gate) {
    setPhase(Car::Phase::queuedAtGate);
    junction.addWaiting(car);
    junction.addToGate(car, gate);
  }

  void enterRoad(const engine::RaycastHit& hit, bool forward) { car.enterRoad(hit, forward); }
  void enterJunction(const engine::RaycastHit& hit) { car.enterJunction(hit); }
  bool junctionWayFree() const { return car.junctionWayFree(); }
  int chooseWay(const std::vector<JunctionWay>& ways, const Point& point) { return car.chooseWay(ways, point); }
  void enterPlayerRoad(const engine::RaycastHit& hit) { car.enterPlayerRoad(hit); }
  void joinOneWayRoad(const engine::RaycastHit& hit) { car.joinOneWayRoad(hit); }
  void leavePlayerRoad(const engine::RaycastHit& hit) { car.leavePlayerRoad(hit); }
};

struct TrafficScene : EngineScene {
  std::unique_ptr<engine::Template> car = buildCarTemplate();
  TrafficController* traffic = nullptr;

  TrafficScene() {
    GameSession::Of(engine).configuration = std::make_shared<RemoteConfigManager>(RemoteConfig::Of(engine));
    traffic = &engine.createObject("TrafficController").addComponent<TrafficController>();
    traffic->setPlayerState(TrafficController::PlayerState::play);
  }
  // A car without a road: it stands where it is put, its body 2.2 to the right of the root. Only that body shows,
  // as a spawner sending it forward leaves it, so no ray meets the hidden one.
  Car& addCar(const glm::vec3& at = {0, 0, 0}, float heading = 0) {
    const glm::quat turn = engine::maths::angleAxis(glm::radians(heading), glm::vec3(0, 1, 0));
    auto& added = *engine.instantiate(car->root(), at, turn).getComponent<Car>();
    added.leftBody()->gameObject().setActive(false);
    return added;
  }
  // A box of ray-target kind `kind` reaching the rays' height, its near face `ahead` units in front of the body of a
  // car at the origin.
  engine::GameObject& obstacle(RayTargetKind kind, float ahead, engine::GameObject* parent = nullptr) {
    engine::GameObject& object = parent ? parent->createChild("Obstacle") : engine.createObject("Obstacle");
    markRayTarget(object, kind);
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
      network.pointCatalogue();
      network.routeController();
      build(network);
      traffic = &engine.createObject("TrafficController").addComponent<TrafficController>();
      traffic->setPlayerState(TrafficController::PlayerState::play);
    });
  }
  // Moves a car by hand, a step along x every frame.
  void drive(Car& moved, int frames) {
    for (int i = 0; i < frames; ++i) {
      moved.transform().setPosition(moved.transform().position() + glm::vec3(0.1f, 0, 0));
      run(1);
    }
  }
};

}  // namespace jamless::testing
