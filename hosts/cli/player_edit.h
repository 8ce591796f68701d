#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/building/build_menu.h"
#include "hosts/replay/input_script.h"

namespace jamless::cli {

// One change a player makes to the network, as touches on the screen: a road dragged from one ground point
// (x, z) to another, a light site or a crosswalk site tapped.
struct PlayerEdit {
  BuildKind kind = BuildKind::road;
  glm::vec2 from{0};  // where the drag starts, or the site tapped
  glm::vec2 to{0};    // where a road's drag ends
  // A light's green time chosen on the popup over it; none keeps the level's.
  std::optional<float> greenSeconds;

  // "road (-39.5, 0) -> (0, -40.5)", "light (-5.2, 12) green 10 s", "crosswalk (0, 45)".
  std::string describe() const;
  bool operator==(const PlayerEdit&) const = default;
};

// One step of a level's tutorial as the player is shown it: the button of the tutorial bar that starts it, then
// either the course the hand walks (a road drawn along it) or the sites offered one after another (each tapped).
struct TutorialStep {
  std::string button;
  std::vector<glm::vec2> course;
  std::vector<glm::vec2> sites;
};

// The tutorial followed step by step from `start` level seconds, then the edits made one after another: each
// presses its build button, then drags or taps, then (for a light) picks the green time; a drag moves a step a
// frame, slowly enough for the drawing tool to trace every step. Ground points are snapped to 1/64 m and times to
// 1/64 s, so that the file reads back the same.
replay::InputScript EditsScript(const std::vector<TutorialStep>& tutorial, const std::vector<PlayerEdit>& edits,
                                double start);

// The ground points a road's drag passes, from `from` to `to`, a step apart: what the drawing tool is fed.
std::vector<glm::vec2> DragPath(glm::vec2 from, glm::vec2 to);

}  // namespace jamless::cli
