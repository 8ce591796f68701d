#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/building/build_site.h"

namespace jamless {

// For tests of a level in play: where the main camera shows a ground point (x, z), a tap there lasting one frame
// of `frame` seconds, and the build sites of one kind.
inline glm::vec2 GroundPixel(engine::Engine& engine, glm::vec2 ground) {
  return glm::vec2(engine::Camera::main(engine)->worldToScreenPoint({ground.x, 0, ground.y}));
}

inline void TapAt(engine::Engine& engine, glm::vec2 pixel, float frame) {
  engine.input().pointerDown(0, pixel);
  engine.advance(frame);
  engine.input().pointerUp(0, pixel);
  engine.advance(frame);
}

inline std::vector<BuildSite> SitesOf(const engine::Engine& engine, BuildKind kind) {
  std::vector<BuildSite> found = BuildSites(engine);
  std::erase_if(found, [kind](const BuildSite& site) { return site.kind != kind; });
  return found;
}

}  // namespace jamless
