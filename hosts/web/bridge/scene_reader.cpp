/*
 * Turns one moment of the running scene into placements, versions and looks that a FrameExport
 * receives. readScene drives it: readCamera opens the frame with begin, readRenderers and
 * readWidgets then put one entry for each drawable they recognise, and end closes it. An entry
 * pairs a matrix worked out on each call with a callable that can build its Look, the descriptive
 * part such as names, colours and text. Scene objects pass through toThree to change handedness,
 * while widgets use the same matrix as plain storage for a screen rectangle, text size and
 * stacking order.
 */
#include "scene_reader.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace web {

namespace {

using engine::Color;

// S = diag(1, 1, -1, 1) turns the engine's left-handed frame into three.js's right-handed one;
// conjugating by it keeps the winding of faces.
const glm::mat4 kFlipZ = glm::scale(glm::mat4(1.0f), {1, 1, -1});

// S·M·S negates the entries in S's flipped row or column but not both: a sign change each, instead of two
// matrix products for every drawable of every frame.
glm::mat4 toThree(glm::mat4 m) {
  // Index 2 is left out because m[2][2] lies in both the flipped row and the flipped column, so
  // its two sign changes cancel. A translation of (1, 2, 3) becomes (1, 2, -3) through m[3][2].
  for (int i : {0, 1, 3}) {
    m[i][2] = -m[i][2];
    m[2][i] = -m[2][i];
  }
  return m;
}

glm::mat4 worldOf(const engine::Component& component) { return toThree(component.transform().localToWorld()); }

Look rendererLook(const char* kind, const engine::Renderer& renderer, const Color& colour) {
  Look look{.kind = kind, .colour = colour, .visible = renderer.isActiveAndEnabled()};
  if (renderer.material()) look.material = renderer.material()->name;
  return look;
}

// The override on the renderer wins over its material's colour; white stands in when there is
// neither.
Color paintOf(const engine::Renderer& renderer) {
  if (renderer.colorOverride()) return *renderer.colorOverride();
  return renderer.material() ? renderer.material()->color : Color::white;
}

void readCamera(engine::Engine& engine, FrameExport& frame, Environment& environment) {
  const engine::Camera* camera = engine::Camera::main(engine);
  // The frame is begun even without a camera, since readScene goes on to put entries and end it;
  // the background then keeps its default.
  if (!camera) {
    frame.begin(glm::mat4(1.0f), glm::mat4(1.0f));
    return;
  }
  // The view is conjugated like any other matrix, but the projection is flipped on its right side
  // only. With S the flip, (P·S)·(S·V·S)·(S·p) reduces to P·V·p, so a point lands at the same clip
  // position as in the engine.
  frame.begin(toThree(camera->viewMatrix()), camera->projectionMatrix() * kFlipZ);
  environment.background = camera->backgroundColor();
}

void readMesh(FrameExport& frame, const engine::MeshRenderer& mesh) {
  // The matrix is computed up front, while name, colour and material sit in the callable, whose
  // use is left to put and the version given to it.
  frame.put(mesh, mesh.version(), worldOf(mesh), [&] {
    Look look = rendererLook("mesh", mesh, paintOf(mesh));
    look.name = mesh.mesh();
    return look;
  });
}

void readSprite(FrameExport& frame, const engine::SpriteRenderer& sprite) {
  // A flip is a scale of -1 multiplied on the right of the world matrix, so it mirrors the sprite
  // along its own axes before rotation and position apply. It travels in the placement and has no
  // field in the look.
  const glm::vec3 flip{sprite.flipX() ? -1 : 1, sprite.flipY() ? -1 : 1, 1};
  const glm::mat4 placement = toThree(sprite.transform().localToWorld() * glm::scale(glm::mat4(1.0f), flip));
  frame.put(sprite, sprite.version(), placement, [&] {
    Look look = rendererLook("sprite", sprite, sprite.color());
    look.name = sprite.sprite();
    return look;
  });
}

void readLine(FrameExport& frame, const engine::LineRenderer& line) {
  // World-space points already hold their final position, so they get the identity; otherwise the
  // object's matrix places them.
  const glm::mat4 placement = line.useWorldSpace() ? glm::mat4(1.0f) : worldOf(line);
  frame.put(line, line.version(), placement, [&] {
    Look look = rendererLook("line", line, line.startColor());
    look.endColour = line.endColor();
    look.widths = {line.startWidth(), line.endWidth()};
    // Points go out flat, three floats each, with z negated in both modes: (1, 2, 3) is stored as
    // 1, 2, -3. For local points this supplies the S·p that the conjugated matrix S·M·S expects.
    for (const glm::vec3& point : line.positions()) look.points.insert(look.points.end(), {point.x, point.y, -point.z});
    return look;
  });
}

void readParticles(FrameExport& frame, const engine::ParticleSystem& particles) {
  frame.put(particles, particles.version(), worldOf(particles), [&] {
    // Designated initialisers must follow the order in which Look declares its fields.
    return Look{.kind = "particles",
                .name = particles.effect(),
                .plays = particles.playCount(),
                .playing = particles.isPlaying(),
                .duration = particles.duration(),
                .visible = particles.isActiveAndEnabled()};
  });
}

// One walk over every component: a look-up per kind would walk the whole scene four times.
void readRenderers(engine::Engine& engine, FrameExport& frame) {
  for (engine::Component* component : engine.findAll<engine::Component>(true)) {
    if (const auto* mesh = engine::componentAs<const engine::MeshRenderer>(component))
      readMesh(frame, *mesh);
    else if (const auto* sprite = engine::componentAs<const engine::SpriteRenderer>(component))
      readSprite(frame, *sprite);
    else if (const auto* line = engine::componentAs<const engine::LineRenderer>(component))
      readLine(frame, *line);
    else if (const auto* particles = engine::componentAs<const engine::ParticleSystem>(component))
      readParticles(frame, *particles);
  }
}

// The widget kinds the front end draws; null for other parts of a canvas (layout, renderers).
const char* widgetKind(const engine::Drawable& part) {
  // The first cast that fits decides the kind, and a null result makes readWidgets skip the part.
  if (dynamic_cast<const engine::Text*>(&part)) return "text";
  if (dynamic_cast<const engine::Image*>(&part)) return "image";
  if (dynamic_cast<const engine::Button*>(&part)) return "button";
  if (dynamic_cast<const engine::Slider*>(&part)) return "slider";
  if (dynamic_cast<const engine::TextInput*>(&part)) return "textinput";
  return nullptr;
}

// A button is named by the first text under it, so its label changes the button too.
const engine::Text* labelOf(const engine::Drawable& part) {
  return dynamic_cast<const engine::Button*>(&part) ? part.gameObject().getComponentInChildren<engine::Text>(true)
                                                   : nullptr;
}

const char* alignmentName(engine::TextAlignment alignment) {
  // Indexed by the enum's numeric value, so TextAlignment must run row by row from top-left at 0
  // to bottom-right at 8; 4 gives "center". Reordering the enum means reordering this table.
  static constexpr const char* kNames[] = {"top-left", "top",         "top-right",
                                           "left",     "center",      "right",
                                           "bottom-left", "bottom",   "bottom-right"};
  return kNames[static_cast<int>(alignment)];
}

Look widgetLook(const engine::Drawable& part, const char* kind, bool visible) {
  Look look{.kind = kind, .visible = visible};
  if (const auto* text = dynamic_cast<const engine::Text*>(&part)) {
    look.text = text->text();
    look.colour = text->color();
    look.alignment = alignmentName(text->alignment());
  } else if (const auto* image = dynamic_cast<const engine::Image*>(&part)) {
    look.name = image->sprite();
    look.colour = image->color();
    look.fill = image->fillAmount();
  } else if (const auto* slider = dynamic_cast<const engine::Slider*>(&part)) {
    look.value = slider->value();
    look.minValue = slider->minValue();
    look.maxValue = slider->maxValue();
    look.wholeNumbers = slider->wholeNumbers();
  } else if (const auto* field = dynamic_cast<const engine::TextInput*>(&part)) {
    look.text = field->text();
  }
  if (const auto* selectable = dynamic_cast<const engine::Selectable*>(&part))
    look.interactable = selectable->interactable();
  // A button carries its object's name, which pages and tests find it by.
  if (dynamic_cast<const engine::Button*>(&part)) look.name = part.gameObject().name();
  // A button has no text of its own, so its label's text fills the field; without a label it keeps
  // the default.
  if (const engine::Text* label = labelOf(part)) look.text = label->text();
  return look;
}

// Screen units per canvas unit at this widget: the canvas's scale times the scales of the objects between.
float widgetScale(const engine::GameObject& object, const engine::Canvas& canvas, engine::Engine& engine) {
  float scale = canvas.scaleFactor(engine);
  // The walk takes in the widget itself and stops before the canvas's own object. With a scale
  // factor of 0.5, a parent at 2 and a widget at 1.5 the result is 1.5, so a font size of 40 is
  // exported as 60.
  for (const engine::GameObject* at = &object; at && at != &canvas.gameObject(); at = at->parent())
    scale *= at->transform().localScale().y;
  return scale;
}

void readWidgets(engine::Engine& engine, FrameExport& frame) {
  std::vector<engine::Canvas*> canvases = engine.findAll<engine::Canvas>(true);
  // The stable sort leaves canvases of equal sort order in the order findAll gave them. Later
  // canvases get higher stacking numbers, because the counter below runs on across all of them.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const engine::Canvas* a, const engine::Canvas* b) { return a->sortOrder() < b->sortOrder(); });
  const float screenHeight = engine.input().screenHeight();
  int order = 0;
  for (const engine::Canvas* canvas : canvases) {
    for (const engine::Drawable* part : canvas->gameObject().getComponentsInChildren<engine::Drawable>(true)) {
      const char* kind = widgetKind(*part);
      const auto* layout = part->gameObject().getComponent<engine::RectTransform>();
      // With nested canvases the outer one's search can also reach the inner one's widgets.
      // Requiring the parent look-up to give this very canvas keeps a widget from being put twice.
      if (!kind || !layout || part->gameObject().getComponentInParent<engine::Canvas>() != canvas) continue;

      const engine::Rect rect = layout->screenRect(engine);
      // Not a transform here but sixteen floats of storage, zeroed so that unused slots, such as
      // the text size of an image, read as 0.
      glm::mat4 placement(0.0f);
      float* floats = glm::value_ptr(placement);
      floats[0] = rect.x;
      // Turns a bottom-up y into the distance from the top of the screen to the rectangle's upper
      // edge: on a screen 1920 high, y 100 and height 140 give 1680.
      floats[1] = screenHeight - rect.y - rect.height;
      floats[2] = rect.width;
      floats[3] = rect.height;
      if (const auto* text = dynamic_cast<const engine::Text*>(part))
        floats[kWidgetFontSize] = text->fontSize() * widgetScale(part->gameObject(), *canvas, engine);
      floats[kWidgetOrder] = static_cast<float>(++order);

      // The look also depends on the canvas, through visibility, and on a button's label, so the
      // newest of their versions counts: 5, 9 and 7 give 9. A maximum reflects each change only if
      // the versions come from one rising count.
      std::uint64_t version = std::max(part->version(), canvas->version());
      if (const engine::Text* label = labelOf(*part)) version = std::max(version, label->version());
      const bool visible = part->isActiveAndEnabled() && canvas->isActiveAndEnabled();
      // The callable refers to this iteration's locals, so it must not be kept beyond the put
      // call.
      frame.put(*part, version, placement, [&] { return widgetLook(*part, kind, visible); });
    }
  }
}

}  // namespace

// The order is fixed at both ends: readCamera must come first because it begins the frame, and end
// must follow the last put. The environment is returned beside the frame, not put into it.
Environment readScene(engine::Engine& engine, FrameExport& frame) {
  Environment environment;
  readCamera(engine, frame, environment);
  const engine::RenderSettings& settings = engine::RenderSettings::of(engine);
  environment.ambientSky = settings.ambientSky();
  environment.ambientEquator = settings.ambientEquator();
  environment.ambientGround = settings.ambientGround();
  environment.fog = settings.fog();
  environment.fogColor = settings.fogColor();
  environment.fogDensity = settings.fogDensity();
  readRenderers(engine, frame);
  readWidgets(engine, frame);
  frame.end();
  return environment;
}

}  // namespace web
