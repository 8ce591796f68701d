#include "game/scenes/overview_camera.h"

#include <algorithm>
#include <cmath>
#include <limits>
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
  if (!floor_ || !floor_->gameObject().activeInHierarchy()) {
    floor_ = FindFloor(*engine());
    if (floor_) playArea_ = measurePlayArea();
  }
  return floor_;
}

OverviewCamera::Area OverviewCamera::floorArea() const {
  const glm::vec3 middle = floor_->transform().transformPoint(floor_->center());
  const glm::vec3 half = floor_->size() * 0.5f;
  return {{middle.x, middle.y + half.y, middle.z}, {half.x, half.z}};
}

// The floor round a level reaches well beyond its roads: framing only the part that is played on lets a phone
// show the roads and cars larger.
OverviewCamera::Area OverviewCamera::measurePlayArea() const {
  const Area floor = floorArea();
  glm::vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
  for (const char* tag : {"Road", "Obstacle", "LightBuild", "CrossWalk"})
    for (engine::GameObject* object : engine()->findWithTag(tag))
      if (const auto* box = object->getComponent<engine::BoxCollider>())
        for (const float x : {-0.5f, 0.5f})
          for (const float z : {-0.5f, 0.5f}) {
            const glm::vec3 corner = box->transform().transformPoint(box->center() + box->size() * glm::vec3(x, 0, z));
            low = glm::min(low, glm::vec2(corner.x, corner.z));
            high = glm::max(high, glm::vec2(corner.x, corner.z));
          }
  if (low.x > high.x) return floor;
  const glm::vec2 floorLow = glm::vec2(floor.middle.x, floor.middle.z) - floor.half;
  const glm::vec2 floorHigh = glm::vec2(floor.middle.x, floor.middle.z) + floor.half;
  low = glm::clamp(low - kPlayAreaMargin, floorLow, floorHigh);
  high = glm::clamp(high + kPlayAreaMargin, floorLow, floorHigh);
  const glm::vec2 middle = (low + high) / 2.0f;
  return {{middle.x, floor.middle.y, middle.y}, (high - low) / 2.0f};
}

// How far down from the screen's top the top interface reaches, and how far up from its bottom the bottom one does.
OverviewCamera::Bands OverviewCamera::interfaceBands() const {
  engine::Engine& game = *engine();
  const float screenHeight = std::max(game.input().screenSize().y, 1.0f);
  Bands bands{0, 0};
  for (const auto& widget : topInterface)
    if (widget) bands.top = std::max(bands.top, 1 - widget->screenRect(game).y / screenHeight);
  for (const auto& widget : bottomInterface)
    if (widget) bands.bottom = std::max(bands.bottom, widget->screenRect(game).max().y / screenHeight);
  const auto clear = [](float share) { return std::clamp(share + kInterfaceGap, 0.0f, 0.45f); };
  return {clear(bands.top), clear(bands.bottom)};
}

// The lowest view that shows the whole top of the floor between the interface's bands: the camera's height above it
// and how far beyond the floor's middle (along +z) the view's middle lies. The camera may be tilted towards +z by t
// from straight down: a ground point dz beyond the view's middle lies dz cos t up the view and h / cos t + dz sin t
// into it, so the near edge comes out wider than the far one; the view's middle is set between the places that put
// the near edge on the bottom band and the far edge on the top band.
OverviewCamera::Framing OverviewCamera::frame(const engine::Camera& camera, glm::vec2 half) const {
  const float cosTilt = std::clamp(-transform().forward().y, 0.1f, 1.0f);
  const float sinTilt = std::sqrt(1 - cosTilt * cosTilt);
  const float tanHalfView = engine::maths::tan(glm::radians(camera.fieldOfView()) / 2);
  // The view's top and bottom edges, from its middle, as shares of its half height, less the bands.
  const Bands bands = interfaceBands();
  const float top = (1 - 2 * bands.top) * tanHalfView, bottom = (1 - 2 * bands.bottom) * tanHalfView;
  const auto framingAt = [&](float height) {
    const float depth = height / cosTilt;  // into the view, at its middle
    const float nearToMiddle = bottom * depth / (cosTilt + bottom * sinTilt);
    const float middleToFar = top * depth / std::max(cosTilt - top * sinTilt, 0.05f);
    return Framing{height, (half.y - middleToFar + nearToMiddle - half.y) / 2};
  };
  const auto fits = [&](const Framing& framing) {
    const float depth = framing.height / cosTilt;
    const float near = -half.y - framing.beyondMiddle, far = half.y - framing.beyondMiddle;
    const float nearDepth = depth + near * sinTilt, farDepth = depth + far * sinTilt;
    return nearDepth > 0 && near * cosTilt >= -bottom * nearDepth && far * cosTilt <= top * farDepth &&
           half.x <= nearDepth * tanHalfView * camera.aspect();
  };
  float low = 0, high = 1;
  while (!fits(framingAt(high)) && high < 1e6f) high *= 2;
  for (int halving = 0; halving < 40; ++halving) {
    const float middle = (low + high) / 2;
    (fits(framingAt(middle)) ? high : low) = middle;
  }
  return framingAt(high);
}

// Where the camera stands `height` above `ground` to have it in the middle of its view: straight above it when it
// looks straight down, set back against its view when tilted.
glm::vec3 OverviewCamera::eyeOver(glm::vec3 ground, float height) const {
  const glm::vec3 ahead = transform().forward();
  return ground - ahead * (height / std::max(-ahead.y, 0.1f));
}

void OverviewCamera::onFrame() {
  if (const auto* movement = gameObject().getComponent<CameraMovement>(); movement && movement->enabled()) return;
  const auto* camera = gameObject().getComponent<engine::Camera>();
  if (!findFloor() || !camera) return;

  const Area& area = playArea_;
  const Framing framing = frame(*camera, area.half);
  const glm::vec3 seen = area.middle + glm::vec3(0, 0, framing.beyondMiddle);
  const glm::vec3 eye = eyeOver(seen, framing.height);
  if (transform().position() != eye) transform().setPosition(eye);
}

float OverviewCamera::readableHeight() {
  const auto* camera = gameObject().getComponent<engine::Camera>();
  if (!findFloor() || !camera) return 0;
  const float cosTilt = std::clamp(-transform().forward().y, 0.1f, 1.0f);
  const float tanHalfView = engine::maths::tan(glm::radians(camera->fieldOfView()) / 2);
  const float depth = kReadableSpan / (2 * tanHalfView * std::min(camera->aspect(), 1.0f));
  return floorArea().middle.y + depth * cosTilt;
}

bool OverviewCamera::frameLimits(CameraHandOver& level) {
  const auto* camera = gameObject().getComponent<engine::Camera>();
  if (!DefaultLimits(level) || !findFloor() || !camera) return false;
  const Area floor = floorArea(), area = playArea_;
  const glm::vec2 half = floor.half;
  const float tanHalfView = engine::maths::tan(glm::radians(camera->fieldOfView()) / 2);
  const Framing framing = frame(*camera, area.half);
  const float height = framing.height;
  const glm::vec3 seen = area.middle + glm::vec3(0, 0, framing.beyondMiddle);
  // The limits bound the camera, which stands back from the ground point it looks at by its height's share.
  const glm::vec3 overviewEye = eyeOver(seen, height);
  const float close = kCloseFraction * height;
  const glm::vec3 closeEye = eyeOver(floor.middle, close);

  level.maxHeight = overviewEye.y;
  const glm::vec2 overviewPan = area.half * kOverviewPan;
  level.maxXRange = {overviewEye.x - overviewPan.x, overviewEye.x + overviewPan.x};
  level.maxZRange = {overviewEye.z - overviewPan.y, overviewEye.z + overviewPan.y};

  level.minHeight = closeEye.y;
  const float seenZ = close * tanHalfView;
  const float seenX = seenZ * camera->aspect();
  const float panX = std::max(half.x - seenX, overviewPan.x);
  const float panZ = std::max(half.y - seenZ, overviewPan.y);
  level.minXRange = {closeEye.x - panX, closeEye.x + panX};
  level.minZRange = {closeEye.z - panZ, closeEye.z + panZ};
  return true;
}

}  // namespace jamless
