#include "game/traffic/car_template.h"

#include <string>

#include "engine/physics/physics.h"
#include "engine/render/renderers.h"
#include "engine/spline/spline_follower.h"
#include "game/traffic/car_controller.h"
#include "game/traffic/car_passing.h"

namespace jamless {

namespace {
const engine::Color kBlue{0.25f, 0.55f, 0.95f, 1};
const engine::Color kRed{0.9f, 0.2f, 0.2f, 1};

// A body 2.2 beside the centre line, its collider reaching above the height of the forward rays.
engine::GameObject& AddBody(engine::GameObject& root, const char* name, float side, const engine::MaterialRef& paint,
                            engine::Ref<engine::MeshRenderer>& mesh) {
  engine::GameObject& body = root.createChild(name);
  body.setTag("Car");
  body.setLayer(kCarLayer);
  body.transform().setLocalPosition({side, -0.05f, -0.4f});
  mesh = &body.addComponent<engine::MeshRenderer>("car", paint);
  auto& collider = body.addComponent<engine::BoxCollider>();
  collider.setCenter({0, 1.5f, 0});
  collider.setSize({2.2f, 3, 4.4f});
  return body;
}

// A sign the controller raises above the car: lying flat, facing the camera above, wider than the car.
engine::GameObject& AddSign(engine::GameObject& parent, const std::string& name, const std::string& sprite,
                            float size = 3.5f) {
  engine::GameObject& sign = parent.createChild(name);
  sign.transform().setLocalEulerAngles({90, 0, 0});
  sign.transform().setLocalScale({size, size, 1});
  sign.addComponent<engine::SpriteRenderer>().setSprite(sprite);
  return sign;
}
}  // namespace

std::unique_ptr<engine::Template> BuildCarTemplate() {
  auto car = std::make_unique<engine::Template>("Car");
  engine::GameObject& root = car->root();
  root.setLayer(kCarLayer);
  root.addComponent<engine::PhysicsBody>();
  auto& controller = root.addComponent<CarControllerNew>();
  auto& follower = root.addComponent<engine::SplineFollower>();
  controller.follower = follower;

  controller.defaultMat = engine::makeMaterial("car_default", kBlue);
  controller.redCarMat = engine::makeMaterial("car_red", kRed);
  engine::GameObject& right = AddBody(root, "rightCar", 2.2f, controller.defaultMat, controller.carMesh);
  engine::GameObject& left = AddBody(root, "leftCar", -2.2f, controller.defaultMat, controller.carMesh2);
  left.transform().setLocalEulerAngles({0, 180, 0});
  controller.rightCar = right.transform();
  controller.leftCar = left.transform();
  controller.carModel = right.transform();

  engine::GameObject& passing = root.createChild("Passing");
  passing.setLayer(kCarLayer);
  auto& trigger = passing.addComponent<engine::BoxCollider>();
  trigger.setTrigger(true);
  trigger.setCenter({0, 1, 0});
  auto& passingState = passing.addComponent<CarPassing>();
  passingState.PassingLayerMask = engine::layerBit(kPassingZoneLayer);
  // Nothing else counts for it, so the physics need not pair it with the roads and cars it passes.
  trigger.setContactLayers(passingState.PassingLayerMask);
  passingState._ncc = controller;

  for (const char* mood : {"mood_angry", "mood_sad", "mood_horn"}) {
    engine::GameObject& sign = AddSign(root, mood, mood);
    sign.setActive(false);
    controller.emojis.emplace_back(sign);
  }
  engine::GameObject& error = root.createChild("EngineError");
  AddSign(error, "Backdrop", "sign_backdrop", 4);
  AddSign(error, "Icon", "").transform().setLocalPosition({0, 0.05f, 0});
  error.setActive(false);
  controller.engineErrorModel = error;
  controller.carErrorIcons = {"icon_engine_smoke", "icon_engine_wrench"};
  controller.carAccidentIcons = {"icon_accident_crash", "icon_accident_bang"};
  return car;
}

}  // namespace jamless
