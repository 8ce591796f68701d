#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/colliders.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace jamless {

struct CameraHandOver;

// Looks down on the running level, as tilted as the camera is, from just high enough that all it is played on (its
// roads, buildings and sites, within its floor) fits the screen between the interface's bands, in portrait and in landscape, and follows the screen's shape when it
// changes. It only moves the camera on its own object, and
// only while no enabled CameraMovement there holds it: once the level is handed over for play, the player's
// controls own the camera, and this framing is their starting view and their limits.
class OverviewCamera : public engine::ComponentOf<OverviewCamera> {
 public:
  // The fraction of the overview's height above the floor that the close view comes down to.
  static constexpr float kCloseFraction = 0.5f;
  // How far from the floor's middle the overview may pan, as a fraction of the floor's half size.
  static constexpr float kOverviewPan = 0.25f;
  // The camera's tilt from straight down, towards the level's far (+z) side, so that buildings and cars stand up.
  static constexpr float kTiltDegrees = 30;
  // The bare floor kept round the level's roads, buildings and sites when the view comes closer than the whole floor.
  static constexpr float kPlayAreaMargin = 6;
  // The share of the screen's height kept clear between the floor and the interface, above and below.
  static constexpr float kInterfaceGap = 0.01f;

  // The interface the floor is framed clear of: the widgets along the screen's top (level, happiness, money) and
  // the bar along its bottom. Where they lie is read every frame, so the framing follows the canvas's scaling.
  std::vector<engine::Ref<engine::RectTransform>> topInterface;
  std::vector<engine::Ref<engine::RectTransform>> bottomInterface;

  void onFrame() override;

  // The widest a player's starting view spans across the screen's shorter side, at its middle, in world units: a car,
  // which the hosts draw about 10 units long, is then a 24th of that side (16 pixels on a 390-pixel-wide phone, and
  // at least 14 at the view's far edge). A level that lets the player zoom and pan and is too big to show whole so
  // starts this close.
  static constexpr float kReadableSpan = 250;

  // The camera's height at which its view spans kReadableSpan across the screen's shorter side; 0 with no floor.
  float readableHeight();

  // Writes the floor's framing into `level` as the camera's limits: the far end of the zoom is the overview, over the
  // floor's middle give or take kOverviewPan; the close end is kCloseFraction of its height, free to range over the
  // floor less half the close view. Leaves `level` as it is and returns false when the level authors limits of its
  // own (any differ from LevelData's defaults) or no floor or camera is found.
  bool frameLimits(CameraHandOver& level);

 private:
  struct Framing {
    float height;        // above the floor's top
    float beyondMiddle;  // the view's middle from the floor's middle, along +z
  };
  // A rectangle on the floor's top: its middle and its half size along x and z.
  struct Area {
    glm::vec3 middle;
    glm::vec2 half;
  };
  struct Bands {
    float top, bottom;  // shares of the screen's height
  };
  bool findFloor();
  Area floorArea() const;
  Area measurePlayArea() const;
  Bands interfaceBands() const;
  Framing frame(const engine::Camera& camera, glm::vec2 half) const;
  glm::vec3 eyeOver(glm::vec3 ground, float height) const;

  engine::Ref<engine::BoxCollider> floor_;
  Area playArea_{};  // measured once per floor: a level's roads and buildings stay where they are
};

}  // namespace jamless
