/*
 * Lays a colour over one renderer, taking it from a material first when the colour is opaque
 * black.
 */
#include "game/presentation/color_override.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/log.h"

namespace jamless {

void ColorOverride::ChangeColor(const engine::Color& newColor) {
  color = newColor;
  Apply();
}

void ColorOverride::Apply() {
  // A renderer set beforehand wins over the object's own; with neither, nothing happens.
  if (!renderer) renderer = gameObject().getComponent<engine::Renderer>();
  if (!renderer) return;
  if (color == engine::Color::black) {
    const auto& materials = renderer->materials();
    // The sign is tested before the cast, and an empty material slot counts as unknown.
    const bool known = materialIndex >= 0 && materialIndex < static_cast<int>(materials.size()) &&
                       materials[static_cast<std::size_t>(materialIndex)];
    if (!known) {
      // Black would paint the object black; its own look is the safer fallback.
      engine()->log().line("The colour override of " + gameObject().name() + " has no material " +
                           std::to_string(materialIndex) + " to take its colour from; it leaves the renderer alone.");
      return;
    }
    // Once stored, a colour other than black skips this lookup the next time.
    color = materials[static_cast<std::size_t>(materialIndex)]->color;
  }
  renderer->setColorOverride(color);
}

}  // namespace jamless
