#include "engine/ui/safe_area_filter.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"

namespace engine {
namespace {

// A phone in portrait, 390 × 844, with a notch 47 pixels deep at the top and a home bar 34 high at the bottom.
const Rect kPortraitSafeArea{0, 34, 390, 844 - 47 - 34};
// The same phone turned: the notch on the left, the home bar still at the bottom, a margin on the right to match.
const Rect kLandscapeSafeArea{47, 21, 844 - 47 - 47, 390 - 21};

struct Screen {
  Engine engine;
  RectTransform* safeArea;
  RectTransform* corner;  // a button pinned to the top left of the safe area
  RectTransform* bar;     // a bar along the bottom of the safe area

  explicit Screen(bool withFilter) {
    engine.input().setScreen(390, 844, kPortraitSafeArea);
    GameObject& canvas = engine.createObject("Canvas");
    canvas.addComponent<Canvas>().setScaleMode(CanvasScale::ConstantPixelSize);
    GameObject& area = canvas.createChild("SafeArea");
    safeArea = &place(area, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    if (withFilter) area.addComponent<SafeAreaFilter>();
    corner = &place(area.createChild("Corner"), {0, 1}, {0, 1}, {0, 1}, {0, 0}, {60, 44});
    bar = &place(area.createChild("Bar"), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 64});
  }
  Rect rect(const RectTransform* widget) { return widget->screenRect(engine); }
};

TEST(SafeAreaFilter, KeepsTheWidgetsInsideClearOfTheNotchAndTheHomeBar) {
  Screen fitted(true);
  EXPECT_EQ(fitted.rect(fitted.safeArea), kPortraitSafeArea);
  EXPECT_EQ(fitted.rect(fitted.corner), (Rect{0, 844 - 47 - 44, 60, 44}));
  EXPECT_EQ(fitted.rect(fitted.bar), (Rect{0, 34, 390, 64}));

  // Without the filter the same widgets lie under the notch and the home bar.
  Screen unfitted(false);
  EXPECT_EQ(unfitted.rect(unfitted.corner), (Rect{0, 844 - 44, 60, 44}));
  EXPECT_EQ(unfitted.rect(unfitted.bar), (Rect{0, 0, 390, 64}));
}

TEST(SafeAreaFilter, FitsAgainWhenThePhoneTurns) {
  Screen screen(true);
  screen.engine.input().setScreen(844, 390, kLandscapeSafeArea);
  screen.engine.advance(1.0f / 60);
  EXPECT_EQ(screen.rect(screen.safeArea), kLandscapeSafeArea);
  EXPECT_EQ(screen.rect(screen.corner), (Rect{47, 390 - 44, 60, 44}));

  // A screen with no safe area given is all safe.
  screen.engine.input().setScreen(1280, 800);
  screen.engine.advance(1.0f / 60);
  EXPECT_EQ(screen.rect(screen.safeArea), (Rect{0, 0, 1280, 800}));
}

}  // namespace
}  // namespace engine
