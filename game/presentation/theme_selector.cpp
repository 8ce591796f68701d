/*
 * Picks one theme from the list by the player's level number when the component starts, and copies
 * its ambient and fog colours into the scene's render settings. The index is remembered only after
 * those are set, so a rejected request leaves both the light and the answer of applied() alone.
 */
#include "game/presentation/theme_selector.h"

#include "engine/core/engine.h"
#include "engine/render/render_settings.h"
#include "engine/services/log.h"

namespace jamless {

int ThemeSelector::ThemeIndexFor(int levelNumber, int themeCount) {
  if (themeCount <= 0) return -1;
  // Widened first, so that subtracting 1 from the lowest int cannot overflow. The remainder takes
  // the dividend's sign: level 0 of 3 themes gives -1, which the next line turns into index 2.
  const long long index = (static_cast<long long>(levelNumber) - 1) % themeCount;
  return static_cast<int>(index < 0 ? index + themeCount : index);
}

void ThemeSelector::onStart() {
  if (!themes.empty()) ApplyTheme(ThemeIndexFor(levelNumber.Value(), static_cast<int>(themes.size())));
}

void ThemeSelector::ApplyTheme(int index) {
  if (index < 0 || index >= static_cast<int>(themes.size())) {
    engine()->log().line("There is no theme " + std::to_string(index) + " of " + std::to_string(themes.size()) +
                         "; the light stays as it is.");
    return;
  }
  const Theme& theme = themes[static_cast<std::size_t>(index)];
  engine::RenderSettings& settings = engine::RenderSettings::of(*engine());
  settings.setAmbientSky(theme.ambientSky);
  settings.setAmbientEquator(theme.ambientEquator);
  settings.setAmbientGround(theme.ambientGround);
  settings.setFogColor(theme.fogColor);
  applied_ = index;
}

const Theme* ThemeSelector::applied() const {
  // The range is checked again because the public list may have shrunk since the theme was
  // applied.
  return applied_ < 0 || applied_ >= static_cast<int>(themes.size()) ? nullptr : &themes[static_cast<std::size_t>(applied_)];
}

}  // namespace jamless
