/*
 * Checks the canvas scale and the screen rectangles of widgets against pixel values worked out by
 * hand. Each test sets a screen size on a new engine, builds a small tree under a canvas and asks
 * for the result. No frame is advanced, since the layout is computed when asked for.
 */
#include "engine/ui/canvas.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace engine {
namespace {

TEST(Canvas, ScaleFactorFollowsTheScaleMode) {
  struct Case {
    CanvasScale mode;
    float match;
    float expected;
  };
  // A 1000 × 1000 screen for a 500 × 1000 reference: twice as wide, as high.
  const Case cases[] = {
      {CanvasScale::MatchWidthOrHeight, 0, 2},
      {CanvasScale::MatchWidthOrHeight, 1, 1},
      {CanvasScale::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
      {CanvasScale::Expand, 0, 1},
      {CanvasScale::Shrink, 0, 2},
      {CanvasScale::ConstantPixelSize, 0, 1},
  };
  Engine engine;
  engine.input().setScreen(1000, 1000);
  Canvas& canvas = engine.createObject("canvas").addComponent<Canvas>();
  canvas.setReferenceResolution({500, 1000});
  // One canvas serves all the cases, so each sets both mode and match. The match changes the
  // result only in the first mode.
  for (const Case& c : cases) {
    canvas.setScaleMode(c.mode);
    canvas.setMatchWidthOrHeight(c.match);
    EXPECT_NEAR(canvas.scaleFactor(engine), c.expected, 1e-5f) << static_cast<int>(c.mode) << " " << c.match;
  }
}

// `size` becomes the size delta, so between stretched anchors a negative one is a margin: 600 - 20
// = 580 units, or 290 pixels.
struct Layout {
  glm::vec2 anchorMin, anchorMax, pivot, position, size;
};

void place(GameObject& object, const Layout& layout) {
  auto& rect = object.addComponent<RectTransform>();
  rect.setAnchors(layout.anchorMin, layout.anchorMax);
  rect.setPivot(layout.pivot);
  rect.setAnchoredPosition(layout.position);
  rect.setSizeDelta(layout.size);
}

TEST(RectTransform, ScreenRectFollowsAnchorsPivotAndScale) {
  // Screen 540 × 960 for a 1080 × 1920 canvas: half a pixel per unit. The parent panel is
  // 600 × 400 units, centred, raised by 100 units.
  const Layout panel{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {600, 400}};
  struct Case {
    const char* name;
    Layout layout;
    glm::vec2 panelScale;
    Rect expected;
  };
  const Case cases[] = {
      {"centred in the panel",
       {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}},
       {1, 1},
       {245, 517.5f, 50, 25}},
      {"stretched with a margin", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}}, {1, 1}, {125, 440, 290, 180}},
      {"pinned to the top right by its corner",
       {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}},
       {1, 1},
       {365, 575, 50, 50}},
      {"bottom strip", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {0, 60}}, {1, 1}, {120, 440, 300, 30}},
      {"inside a panel scaled twice", {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50}}, {2, 2}, {-20, 340, 50, 50}},
  };
  // The panel's pivot lies at (540, 960 + 100) units, pixel (270, 530). At scale 2 a panel unit is
  // one pixel, so the panel's low corner is (270 - 300, 530 - 200) = (-30, 330), and a child
  // offset by 10 starts at (-20, 340).
  for (const Case& c : cases) {
    Engine engine;
    engine.input().setScreen(540, 960);
    GameObject& canvas = engine.createObject("canvas");
    canvas.addComponent<Canvas>().setMatchWidthOrHeight(0);
    GameObject& parent = canvas.createChild("panel");
    place(parent, panel);
    parent.transform().setLocalScale({c.panelScale, 1});
    GameObject& child = parent.createChild("child");
    place(child, c.layout);
    EXPECT_EQ(child.getComponent<RectTransform>()->screenRect(engine), c.expected) << c.name;
  }
}

TEST(RectTransform, AnchorsFromTheSafeAreaFitIt) {
  Engine engine;
  engine.input().setScreen(1000, 2000, {0, 100, 1000, 1800});
  GameObject& canvas = engine.createObject("canvas");
  canvas.addComponent<Canvas>().setReferenceResolution({500, 1000});
  GameObject& panel = canvas.createChild("panel");
  const Rect& safe = engine.input().safeArea();
  const glm::vec2 screen = engine.input().screenSize();
  // The anchors become (0, 0.05) and (1, 0.95). With no size delta the rectangle is just their
  // span, so it matches the safe area whatever the canvas scale, here 2.
  place(panel, {safe.min() / screen, safe.max() / screen, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  EXPECT_EQ(panel.getComponent<RectTransform>()->screenRect(engine), safe);
}

}  // namespace
}  // namespace engine
