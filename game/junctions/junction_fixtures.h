#pragma once
// Scenes and sites shared by the junction tests and the traffic tests that put cars at lights and crosswalks.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/render/renderers.h"
#include "game/junctions/cross_walk.h"
#include "game/junctions/light_controller.h"
#include "game/junctions/pedestrian.h"
#include "game/junctions/traffic_light.h"
#include "game/roads/ray_target.h"

namespace jamless::testing {

// A frame time that sums exactly in single precision.
inline constexpr float kFrame = 1.0f / 64.0f;

// An engine run a frame or a number of seconds at a time.
struct EngineScene {
  engine::Engine engine{7};

  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine.advance(kFrame);
  }
  void runSeconds(float seconds) { run(static_cast<int>(seconds / kFrame + 0.5f)); }
};

// A junction's light controller with one entry of light heads. Each head stands on the lane of a car at the origin
// (body at x = 2.2, ray along +z): its stop collider 3 units ahead at the ray's height, its tap capsule off the road.
struct LightHeads {
  engine::Engine& world;
  LightController& controller;

  explicit LightHeads(engine::Engine& engine, float yellowTime = 1)
      : world(engine), controller(engine.createObject("Lights").addComponent<LightController>()) {
    controller.yellowSeconds = yellowTime;
    controller.sets.emplace_back();
  }
  TrafficLight& head(TrafficLight::Group group, int entry = 0) {
    engine::GameObject& site = controller.gameObject().createChild("TrafficLight");
    site.setTag("LightBuild");
    markRayTarget(site, RayTargetKind::trafficLight);
    site.transform().setPosition({2.2f, 0, 3.5f});
    auto& light = site.addComponent<TrafficLight>();
    light.group = group;
    light.state = TrafficLight::State::yellow2;  // the controller decides A and B
    light.sprites = {"red", "green", "yellow"};
    auto& tap = site.addComponent<engine::CapsuleCollider>();
    tap.setCenter({6, 2, 0});
    auto& stop = site.addComponent<engine::BoxCollider>();
    stop.setSize({3, 4, 1});
    stop.setCenter({0, 2, 0});
    stop.setEnabled(false);
    light.stopCollider = &stop;
    light.lamp = &site.createChild("Light");
    light.lamp->createChild("Lamp").addComponent<engine::SpriteRenderer>();
    light.buildBox = &site.createChild("Box").addComponent<engine::MeshRenderer>();
    light.arrow = &site.createChild("Arrow");
    light.pointer = &site.createChild("Pointer");
    if (entry >= static_cast<int>(controller.sets.size())) controller.sets.resize(entry + 1);
    controller.sets[entry].lights.emplace_back(light);
    return light;
  }
  static const std::string& sprite(const TrafficLight& light) {
    return light.lamp->child(0)->getComponent<engine::SpriteRenderer>()->sprite();
  }
  // Frames until `light` changes its lamp, the changing frame included.
  int framesUntilChange(const TrafficLight& light, float frame) {
    const TrafficLight::State before = light.state;
    int frames = 0;
    while (light.state == before && frames < 100000) {
      world.advance(frame);
      ++frames;
    }
    return frames;
  }
};

// A crosswalk over a road that runs along +z through x = 0 (a car at the origin has its body at x = 2.2 and casts its
// ray along +z). The walk crosses 3 units ahead; the bridge path climbs to 8 units above the road beside it.
struct CrossWalkSite {
  engine::Engine& world;
  engine::Template pedestrian{"Pedestrian"};
  CrossWalk& crossWalk;

  CrossWalkSite(engine::Engine& engine, int pedestrians)
      : world(engine), crossWalk(engine.createObject("CrossWalk").addComponent<CrossWalk>()) {
    pedestrian.root().addComponent<Pedestrian>();
    engine::GameObject& body = pedestrian.root().createChild("Body");
    body.setTag("Walker");
    markRayTarget(body, RayTargetKind::pedestrian);
    auto& box = body.addComponent<engine::BoxCollider>();
    box.setSize({1, 4, 1});
    box.setCenter({0, 2, 0});

    engine::GameObject& site = crossWalk.gameObject();
    site.setTag("CrossWalk");
    crossWalk.pedestrianCount = pedestrians;
    crossWalk.pedestrianTemplate = &pedestrian.root();
    crossWalk.pedestrianParent = &site.transform();
    crossWalk.pathOnRoad = waypoints({{-8, 0, 3}, {-3, 0, 2}, {3, 0, 4}, {8, 0, 3}});
    crossWalk.pathOverBridge = waypoints({{-8, 0, 3}, {-6, 8, 3}, {6, 8, 3}, {8, 0, 3}});
    crossWalk.arrow = &site.createChild("Arrow");
    crossWalk.pointer = &site.createChild("Pointer");
    crossWalk.buildBox = &site.createChild("Box").addComponent<engine::MeshRenderer>();
    crossWalk.marking = &site.createChild("Marking");
    crossWalk.bridgeModel = &site.createChild("Bridge");
    crossWalk.bridgeModel->setActive(false);
  }
  CrossWalk::Path waypoints(const std::vector<glm::vec3>& positions) {
    CrossWalk::Path path;
    for (const glm::vec3& at : positions) {
      engine::GameObject& waypoint = crossWalk.gameObject().createChild("Waypoint");
      waypoint.transform().setPosition(at);
      path.emplace_back(waypoint.transform());
    }
    return path;
  }
  Pedestrian& walker(int i) { return *crossWalk.pedestrians.at(i)->getComponent<Pedestrian>(); }
  // Whether a pedestrian stands in the car lane, where a car's ray runs.
  bool walkerInLane() {
    for (const auto& hit : world.physics().raycastAll({2.2f, 2, -20}, {0, 0, 1}, 40))
      if (rayTargetOf(hit) == RayTargetKind::pedestrian) return true;
    return false;
  }
};

}  // namespace jamless::testing
