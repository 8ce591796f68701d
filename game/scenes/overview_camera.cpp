#include "game/scenes/overview_camera.h"

#include <algorithm>
#include <glm/trigonometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/maths.h"
#include "engine/render/camera.h"
#include "game/config/level_table.h"
#include "game/levels/level_manager.h"
#include "game/scenes/camera_movement.h"

namespace jamless {

namespace {
engine::BoxCollider* FindFloor(const engine::Engine& engine) {
  for (engine::GameObject* object : engine.findWithTag("Floor"))
    if (auto* floor = object->getComponent<engine::BoxCollider>()) return floor;
  return nullptr;
}

bool DefaultLimits(const CameraHandOver& level) {
  const LevelData defaults;
  return level.minHeight == defaults.min_height && level.maxHeight == defaults.max_height &&
         level.minXRange == defaults.min_x_range && level.minZRange == defaults.min_z_range &&
         level.maxXRange == defaults.max_x_range && level.maxZRange == defaults.max_z_range;
}
}  // namespace

bool OverviewCamera::findFloor() {
  // A level ends and the next one brings its own floor.
  if (!floor_ || !floor_->gameObject().activeInHierarchy()) floor_ = FindFloor(*engine());
  return floor_;
}

void OverviewCamera::onFrame() {
  if (const auto* movement = gameObject().getComponent<CameraMovement>(); movement && movement->enabled()) return;
  const auto* camera = gameObject().getComponent<engine::Camera>();
  if (!findFloor() || !camera) return;

  const glm::vec3 middle = floor_->transform().transformPoint(floor_->center());
  const glm::vec3 half = floor_->size() * 0.5f;
  const float tanHalfView = engine::maths::tan(glm::radians(camera->fieldOfView()) / 2);
  const float height = std::max(half.z, half.x / camera->aspect()) / tanHalfView;
  const glm::vec3 eye{middle.x, middle.y + half.y + height, middle.z};
  if (transform().position() != eye) transform().setPosition(eye);
}

bool OverviewCamera::frameLimits(CameraHandOver& level) {
  const auto* camera = gameObject().getComponent<engine::Camera>();
  if (!DefaultLimits(level) || !findFloor() || !camera) return false;
  const glm::vec3 middle = floor_->transform().transformPoint(floor_->center());
  const glm::vec3 half = floor_->size() * 0.5f;
  const float tanHalfView = engine::maths::tan(glm::radians(camera->fieldOfView()) / 2);
  const float height = std::max(half.z, half.x / camera->aspect()) / tanHalfView;
  const float top = middle.y + half.y;

  level.maxHeight = top + height;
  const glm::vec2 overviewPan = glm::vec2(half.x, half.z) * kOverviewPan;
  level.maxXRange = {middle.x - overviewPan.x, middle.x + overviewPan.x};
  level.maxZRange = {middle.z - overviewPan.y, middle.z + overviewPan.y};

  const float close = kCloseFraction * height;
  level.minHeight = top + close;
  const float seenZ = close * tanHalfView;
  const float seenX = seenZ * camera->aspect();
  const float panX = std::max(half.x - seenX, overviewPan.x);
  const float panZ = std::max(half.z - seenZ, overviewPan.y);
  level.minXRange = {middle.x - panX, middle.x + panX};
  level.minZRange = {middle.z - panZ, middle.z + panZ};
  return true;
}

}  // namespace jamless
