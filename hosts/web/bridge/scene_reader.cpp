#include "scene_reader.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "test_scene.h"

namespace web {

namespace {

// The engine's frame has +z forward (left-handed); three.js has +z towards the viewer.
// Conjugating by a z flip maps one onto the other and keeps the winding of faces.
glm::mat4 toRightHanded(const glm::mat4& m) {
  const glm::mat4 flip = glm::scale(glm::mat4(1.0f), {1, 1, -1});
  return flip * m * flip;
}

bool shown(const engine::Component& component) {
  return component.enabled() && component.gameObject().activeInHierarchy();
}

}  // namespace

SceneView readScene(const engine::Engine& engine, const Screen& screen) {
  SceneView scene;
  if (const auto* camera = engine.findFirst<TestCamera>()) {
    scene.view = toRightHanded(camera->transform().worldToLocal());
    scene.projection = glm::perspective(glm::radians(camera->fieldOfViewDegrees), screen.width / screen.height,
                                        0.1f, 500.0f);
  }

  for (const TestShape* shape : engine.findAll<TestShape>(true)) {
    Look look{.kind = "mesh", .mesh = shape->mesh, .colour = shape->colour, .visible = shown(*shape)};
    scene.drawables.push_back({shape, std::move(look), toRightHanded(shape->transform().localToWorld())});
  }

  const glm::vec2 safeOrigin{screen.safeInsets.w, screen.safeInsets.x};
  const glm::vec2 safeSize{screen.width - screen.safeInsets.y - screen.safeInsets.w,
                           screen.height - screen.safeInsets.x - screen.safeInsets.z};
  for (const TestButton* button : engine.findAll<TestButton>(true)) {
    const glm::vec2 corner = safeOrigin + button->anchor * safeSize - button->size * 0.5f;
    glm::mat4 rect(0.0f);
    rect[0] = {corner, button->size};
    Look look{.kind = "button", .text = button->label, .visible = shown(*button)};
    scene.drawables.push_back({button, std::move(look), rect});
  }
  return scene;
}

}  // namespace web
