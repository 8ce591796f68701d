/*
 * Checks how a level number maps to a theme index, first as plain arithmetic and then through a
 * running engine, where the chosen theme must show up in the render settings. The fixture shares
 * one engine and one level variable between the selectors of a test.
 */
#include "game/presentation/theme_selector.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/render_settings.h"
#include "engine/services/log.h"

namespace jamless {
namespace {

constexpr float kFrame = 0.02f;

std::vector<Theme> ThreeThemes() {
  const auto grey = [](float v) { return engine::Color{v, v, v, 1}; };
  // The third theme's colours differ from each other and between red, green and blue, so a
  // mixed-up field or channel would show.
  return {{"first", grey(0.1f), grey(0.2f), grey(0.3f), grey(0.4f)},
          {"second", grey(0.5f), grey(0.6f), grey(0.7f), grey(0.8f)},
          {"third", {0.9f, 0.5f, 0.1f, 1}, {0.8f, 0.4f, 0.2f, 1}, {0.3f, 0.2f, 0.1f, 1}, {0.7f, 0.6f, 0.5f, 1}}};
}

TEST(ThemeSelector, ThemesTakeTurnsByLevelNumber) {
  struct Case {
    int level, theme;
  };
  // Level -1 gives -2 % 3 = -2, then 1 after adding 3. The largest int gives 2147483646, a
  // multiple of 3, hence theme 0.
  const Case cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 0}, {7, 0}, {8, 1}, {0, 2}, {-1, 1}, {2147483647, 0}};
  for (const Case& c : cases) EXPECT_EQ(ThemeSelector::ThemeIndexFor(c.level, 3), c.theme) << "level " << c.level;
  EXPECT_EQ(ThemeSelector::ThemeIndexFor(5, 0), -1);
}

class ThemeSelectorScene : public ::testing::Test {
 protected:
  // A selector on the player's level `level`, started.
  ThemeSelector& Started(int level, std::vector<Theme> themes) {
    variable.SetValue(level);
    auto& selector = engine.createObject("Themes").addComponent<ThemeSelector>();
    selector.themes = std::move(themes);
    selector.levelNumber = SharedValue<int>::Shared(variable);
    // The first frame runs onStart, so the themes and the level must be in place before it.
    engine.advance(kFrame);
    return selector;
  }

  engine::Engine engine;
  IntVariable variable{1};
};

TEST_F(ThemeSelectorScene, TheLevelsThemeLightsTheSceneOnceStarted) {
  const ThemeSelector& selector = Started(3, ThreeThemes());
  const engine::RenderSettings& settings = engine::RenderSettings::of(engine);
  const Theme expected = ThreeThemes()[2];
  EXPECT_EQ(settings.ambientSky(), expected.ambientSky);
  EXPECT_EQ(settings.ambientEquator(), expected.ambientEquator);
  EXPECT_EQ(settings.ambientGround(), expected.ambientGround);
  EXPECT_EQ(settings.fogColor(), expected.fogColor);
  ASSERT_TRUE(selector.applied());
  EXPECT_EQ(selector.applied()->name, "third");
}

TEST_F(ThemeSelectorScene, NoThemesOrAThemeOutsideTheListLeaveTheLightAsItIs) {
  const engine::RenderSettings defaults;
  ThemeSelector& empty = Started(4, {});
  EXPECT_FALSE(empty.applied());
  EXPECT_EQ(engine::RenderSettings::of(engine).ambientSky(), defaults.ambientSky());

  // This selector joins the same engine as the empty one. Its valid indexes are 0 to 2, so 3 and
  // -1 try both edges.
  ThemeSelector& selector = Started(1, ThreeThemes());
  selector.ApplyTheme(3);
  selector.ApplyTheme(-1);
  EXPECT_TRUE(engine.log().contains("There is no theme 3 of 3"));
  EXPECT_EQ(selector.applied()->name, "first");
  EXPECT_EQ(engine::RenderSettings::of(engine).ambientSky(), ThreeThemes()[0].ambientSky);
}

}  // namespace
}  // namespace jamless
