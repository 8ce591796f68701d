#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/color.h"
#include "game/session/shared_variable.h"

namespace jamless {

// One look of a level: the ambient light from the sky through the horizon to the ground, and the fog's colour.
struct Theme {
  std::string name;
  engine::Color ambientSky;
  engine::Color ambientEquator;
  engine::Color ambientGround;
  engine::Color fogColor;
};

// Tints the scene's ambient light by the player's level number, so that the themes take turns from level to level.
class ThemeSelector : public engine::ComponentOf<ThemeSelector> {
 public:
  // The theme a level shows: level 1 the first, and round again after the last. Levels below 1 count on backwards
  // rather than reaching outside the list.
  static int ThemeIndexFor(int levelNumber, int themeCount);

  // Runs once the scene's level is chosen, so the level number is the one that plays.
  void onStart() override;

  // Puts theme `index` in force; one outside the list is logged and changes nothing.
  void ApplyTheme(int index);
  // The theme in force, or none before one is applied.
  const Theme* applied() const;

  std::vector<Theme> themes;
  SharedValue<int> levelNumber;

 private:
  int applied_ = -1;
};

}  // namespace jamless
