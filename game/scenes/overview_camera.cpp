#include "game/scenes/overview_camera.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>

#include "engine/core/engine.h"
#include "engine/render/camera.h"

namespace jamless {

namespace {
engine::BoxCollider* FindFloor(const engine::Engine& engine) {
  for (engine::GameObject* object : engine.findWithTag("Floor"))
    if (auto* floor = object->getComponent<engine::BoxCollider>()) return floor;
  return nullptr;
}
}  // namespace

void OverviewCamera::onFrame() {
  // A level ends and the next one brings its own floor.
  if (!floor_ || !floor_->gameObject().activeInHierarchy()) floor_ = FindFloor(*engine());
  const auto* camera = gameObject().getComponent<engine::Camera>();
  if (!floor_ || !camera) return;

  const glm::vec3 middle = floor_->transform().transformPoint(floor_->center());
  const glm::vec3 half = floor_->size() * 0.5f;
  const float tanHalfView = std::tan(glm::radians(camera->fieldOfView()) / 2);
  const float height = std::max(half.z, half.x / camera->aspect()) / tanHalfView;
  const glm::vec3 eye{middle.x, middle.y + half.y + height, middle.z};
  if (transform().position() != eye) transform().setPosition(eye);
}

}  // namespace jamless
