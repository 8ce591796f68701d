#include "game/traffic/car_template.h"

#include <string>

#include "engine/physics/physics.h"
#include "engine/render/renderers.h"
#include "engine/spline/spline_follower.h"
#include "game/presentation/face_camera.h"
#include "game/roads/ray_target.h"
#include "game/traffic/car.h"
#include "game/traffic/passing_zone_sensor.h"

namespace jamless {

namespace {
const engine::Color kBlue{0.25f, 0.55f, 0.95f, 1};
const engine::Color kRed{0.9f, 0.2f, 0.2f, 1};

// A body 2.2 beside the centre line, its collider reaching above the height of the forward rays.
engine::GameObject& addBody(engine::GameObject& root, const char* name, float side, const engine::MaterialRef& paint,
                            engine::Ref<engine::MeshRenderer>& mesh) {
  engine::GameObject& body = root.createChild(name);
  body.setTag("Car");
  markRayTarget(body, RayTargetKind::carBody);
  body.setLayer(kCarLayer);
  body.transform().setLocalPosition({side, -0.05f, -0.4f});
  mesh = &body.addComponent<engine::MeshRenderer>("car", paint);
  auto& collider = body.addComponent<engine::BoxCollider>();
  collider.setCenter({0, 1.5f, 0});
  collider.setSize({2.2f, 3, 4.4f});
  return body;
}

// A sign the controller raises above the car: lying flat, facing the camera above, wider than the car.
engine::GameObject& addSign(engine::GameObject& parent, const std::string& name, const std::string& sprite,
                            float size = 3.5f) {
  engine::GameObject& sign = parent.createChild(name);
  sign.transform().setLocalEulerAngles({90, 0, 0});
  sign.transform().setLocalScale({size, size, 1});
  sign.addComponent<engine::SpriteRenderer>().setSprite(sprite);
  return sign;
}
}  // namespace

std::unique_ptr<engine::Template> buildCarTemplate() {
  auto car = std::make_unique<engine::Template>("Car");
  engine::GameObject& root = car->root();
  root.setLayer(kCarLayer);
  root.addComponent<engine::PhysicsBody>();
  auto& controller = root.addComponent<Car>();
  Car::Parts parts;
  parts.follower = root.addComponent<engine::SplineFollower>();

  parts.calmPaint = engine::makeMaterial("car_default", kBlue);
  parts.angryPaint = engine::makeMaterial("car_red", kRed);
  engine::GameObject& right = addBody(root, "rightCar", 2.2f, parts.calmPaint, parts.rightMesh);
  engine::GameObject& left = addBody(root, "leftCar", -2.2f, parts.calmPaint, parts.leftMesh);
  left.transform().setLocalEulerAngles({0, 180, 0});
  parts.rightBody = right.transform();
  parts.leftBody = left.transform();

  engine::GameObject& passing = root.createChild("Passing");
  passing.setLayer(kCarLayer);
  auto& trigger = passing.addComponent<engine::BoxCollider>();
  trigger.setTrigger(true);
  trigger.setCenter({0, 1, 0});
  auto& sensor = passing.addComponent<PassingZoneSensor>();
  sensor.zoneLayers = engine::layerBit(kPassingZoneLayer);
  // Nothing else counts for it, so the physics need not pair it with the roads and cars it passes.
  trigger.setContactLayers(sensor.zoneLayers);
  sensor.car = controller;

  for (const char* mood : {"mood_angry", "mood_sad", "mood_horn"}) {
    engine::GameObject& sign = addSign(root, mood, mood);
    // Raised above the car, it stands up to the tilted camera rather than lying foreshortened on the roof.
    sign.addComponent<FaceCamera>();
    sign.setActive(false);
    parts.moodSigns.emplace_back(sign);
  }
  engine::GameObject& error = root.createChild("EngineError");
  addSign(error, "Backdrop", "sign_backdrop", 4);
  addSign(error, "Icon", "").transform().setLocalPosition({0, 0.05f, 0});
  error.setActive(false);
  parts.endSign = error;
  parts.breakdownIcons = {"icon_engine_smoke", "icon_engine_wrench"};
  parts.crashIcons = {"icon_accident_crash", "icon_accident_bang"};
  controller.setParts(parts);
  return car;
}

}  // namespace jamless
