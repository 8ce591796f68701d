#pragma once
#include "engine/render/color.h"
#include "frame_export.h"

namespace engine {
class Engine;
}

namespace web {

// The scene's sky, ambient light and fog. It has no version of its own (the camera's background is part
// of it), so it is compared whole each frame; it rarely changes.
struct Environment {
  engine::Color background;
  engine::Color ambientSky, ambientEquator, ambientGround;
  bool fog = false;
  engine::Color fogColor;
  float fogDensity = 0;
  bool operator==(const Environment&) const = default;
};

// Widget slots hold, in floats 0..3, the rectangle in the engine's screen units from the top left
// (x, y, width, height); float 4 the text size and float 5 the stacking order (higher lies above).
inline constexpr int kWidgetFontSize = 4;
inline constexpr int kWidgetOrder = 5;

// Puts what the running scene draws into `frame`: the main camera, renderers, particle systems and the
// canvases' widgets. Inactive ones are put hidden, so that showing them again needs no rebuild.
// Matrices are in three.js's right-handed axes: the engine's +z forward becomes -z.
Environment readScene(engine::Engine& engine, FrameExport& frame);

}  // namespace web
