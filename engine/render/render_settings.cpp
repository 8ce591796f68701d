/*
 * Finds the scene's settings, or adds a new object carrying default ones when the search finds
 * none.
 */
#include "engine/render/render_settings.h"

#include "engine/core/engine.h"

namespace engine {

RenderSettings& RenderSettings::of(Engine& engine) {
  if (auto* found = engine.findFirst<RenderSettings>(true)) return *found;
  return engine.createObject("RenderSettings").addComponent<RenderSettings>();
}

}  // namespace engine
