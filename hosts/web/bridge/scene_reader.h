#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "frame_export.h"

namespace engine {
class Engine;
}

namespace web {

// The canvas in CSS pixels and the safe-area insets (top, right, bottom, left).
struct Screen {
  float width = 1;
  float height = 1;
  float pixelRatio = 1;
  glm::vec4 safeInsets{0};
};

struct SceneView {
  glm::mat4 view{1.0f};        // right-handed, as three.js expects
  glm::mat4 projection{1.0f};  // clip z in -1..1
  std::vector<Drawable> drawables;
};

// What the running scene asks to draw this frame. Inactive objects are reported hidden, so
// that showing them again needs no rebuild.
SceneView readScene(const engine::Engine& engine, const Screen& screen);

}  // namespace web
