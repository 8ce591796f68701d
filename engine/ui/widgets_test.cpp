/*
 * Drives a real engine from code and checks what pointer hits, button clicks, sliders and text
 * inputs report. The pointer tests share a fixture that lays square images on a canvas whose units
 * equal pixels, so the expected hits follow from plain arithmetic. The button tests watch handlers
 * through a message-counting component, lambdas and the log. An engine is built per test or per
 * table row, so no change carries over.
 */
#include "engine/ui/widgets.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/services/log.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

// Counts the "Ping" messages it receives.
class Counter : public ComponentOf<Counter> {
 public:
  // Returning false marks the message as unknown, which is how the "Pong" handler below ends up in
  // the log as not found.
  bool receive(std::string_view message) override {
    if (message != "Ping") return false;
    ++pings;
    return true;
  }
  int pings = 0;
};

// A screen of 1000 × 1000 pixels, one per canvas unit.
struct Screen {
  Screen() {
    engine.input().setScreen(1000, 1000);
    canvas = &engine.createObject("canvas").addComponent<Canvas>();
    canvas->setScaleMode(CanvasScale::ConstantPixelSize);
  }
  // A square image of `size` units centred `offset` units from the screen's centre.
  Image& image(const char* name, glm::vec2 offset = {0, 0}, float size = 100, Canvas* on = nullptr) {
    // The parent decides which canvas the image belongs to. On one canvas a later image lies above
    // an earlier one, so the order of calls matters.
    GameObject& object = (on ? on : canvas)->gameObject().createChild(name);
    auto& rect = object.addComponent<RectTransform>();
    rect.setAnchoredPosition(offset);
    rect.setSizeDelta({size, size});
    return object.addComponent<Image>();
  }
  Engine engine;
  Canvas* canvas;
};

TEST(Widgets, PointerOverWidgetIgnoresHiddenAndNonTargetWidgets) {
  struct Case {
    const char* name;
    std::function<void(Image&, Canvas&)> change;
    bool over;
  };
  const Case cases[] = {
      {"shown", [](Image&, Canvas&) {}, true},
      {"object inactive", [](Image& image, Canvas&) { image.gameObject().setActive(false); }, false},
      {"image disabled", [](Image& image, Canvas&) { image.setEnabled(false); }, false},
      {"raycast target off", [](Image& image, Canvas&) { image.setRaycastTarget(false); }, false},
      {"canvas disabled", [](Image&, Canvas& canvas) { canvas.setEnabled(false); }, false},
      {"canvas inactive", [](Image&, Canvas& canvas) { canvas.gameObject().setActive(false); }, false},
  };
  for (const Case& c : cases) {
    Screen screen;
    Image& image = screen.image("button");
    c.change(image, *screen.canvas);
    // The button spans 450 to 550 on both axes, so (520, 480) is inside and (700, 480) outside,
    // where the answer is false whatever the change.
    screen.engine.input().pointerMove({520, 480});
    EXPECT_EQ(pointerOverWidget(screen.engine), c.over) << c.name;
    screen.engine.input().pointerMove({700, 480});
    EXPECT_FALSE(pointerOverWidget(screen.engine)) << c.name;
  }
}

TEST(Widgets, TheFirstTouchCountsInsteadOfThePointer) {
  Screen screen;
  screen.image("button");
  Input& input = screen.engine.input();
  input.pointerMove({900, 900});
  input.touchBegan(3, {500, 500});
  input.touchBegan(4, {100, 100});
  // Of the three positions only the first touch, at (500, 500), lies on the button, so true rules
  // out both the pointer at (900, 900) and the second touch at (100, 100).
  EXPECT_TRUE(pointerOverWidget(screen.engine));
}

TEST(Widgets, WidgetAtFindsTheTopmost) {
  Screen screen;
  Image& below = screen.image("below", {0, 0}, 300);
  Image& above = screen.image("above", {50, 0}, 100);
  // Horizontally `below` spans 350 to 650 and `above` 500 to 600: 560 lies in both, 400 only in
  // `below`.
  EXPECT_EQ(widgetAt(screen.engine, {560, 500}), &above);
  EXPECT_EQ(widgetAt(screen.engine, {400, 500}), &below);

  Canvas& popup = screen.engine.createObject("popup").addComponent<Canvas>();
  popup.setScaleMode(CanvasScale::ConstantPixelSize);
  Image& overlay = screen.image("overlay", {0, 0}, 500, &popup);
  EXPECT_EQ(widgetAt(screen.engine, {560, 500}), &overlay);  // equal order: the later canvas
  popup.setSortOrder(-1);
  EXPECT_EQ(widgetAt(screen.engine, {560, 500}), &above);
  // With the popup now sorted beneath, 720 still hits `overlay`, which spans 250 to 750, because
  // `below` ends at 650.
  EXPECT_EQ(widgetAt(screen.engine, {720, 500}), &overlay);
}

TEST(Button, TemplateCopyRunsItsOwnPersistentHandlersOnly) {
  Engine engine;
  Counter& outside = engine.createObject("money").addComponent<Counter>();
  Template popup("popup");
  Counter& own = popup.root().addComponent<Counter>();
  GameObject& button = popup.root().createChild("ok");
  Button& templateButton = button.addComponent<Button>();
  templateButton.onClick().addPersistent(own, "Ping");
  templateButton.onClick().addPersistent(outside, "Ping");
  int runtimeCalls = 0;
  // Added at run time, so it stays with the template's button and is absent from the copies.
  templateButton.onClick().add([&] { ++runtimeCalls; });

  GameObject& first = engine.instantiate(popup.root());
  GameObject& second = engine.instantiate(popup.root());
  first.findChild("ok")->getComponent<Button>()->click();

  // The handler aimed at `own` inside the template was redirected to the counter of the same copy,
  // so the template and the second copy stay at zero.
  EXPECT_EQ(first.getComponent<Counter>()->pings, 1);
  EXPECT_EQ(second.getComponent<Counter>()->pings, 0);
  EXPECT_EQ(own.pings, 0);
  EXPECT_EQ(outside.pings, 1);  // a target outside the template stays where it was
  EXPECT_EQ(runtimeCalls, 0);
}

// The engine's feedback comes with every click, before the button's own handlers, and never without one.
TEST(Button, OnlyAUsableButtonClicksAndGivesTheEnginesFeedbackFirst) {
  struct Case {
    const char* name;
    std::function<void(Button&)> change;
    int clicks;
  };
  const Case cases[] = {
      {"usable", [](Button&) {}, 1},
      {"not interactable", [](Button& b) { b.setInteractable(false); }, 0},
      {"disabled", [](Button& b) { b.setEnabled(false); }, 0},
      {"inactive", [](Button& b) { b.gameObject().setActive(false); }, 0},
  };
  for (const Case& c : cases) {
    Engine engine;
    Button& button = engine.createObject("button").addComponent<Button>();
    // Feedback and handler write to one list, so the comparison checks their order as well as
    // their presence.
    std::vector<std::string> heard;
    engine.attached<ButtonFeedback>().onClick = [&](const Button& b) {
      heard.push_back("feedback " + b.gameObject().name());
    };
    button.onClick().add([&] { heard.push_back("click"); });
    c.change(button);
    button.click();
    const std::vector<std::string> expected =
        c.clicks ? std::vector<std::string>{"feedback button", "click"} : std::vector<std::string>{};
    EXPECT_EQ(heard, expected) << c.name;
  }
}

TEST(Button, AMissingOperationIsLoggedAndADestroyedTargetSkipped) {
  Engine engine;
  Counter& counter = engine.createObject("counter").addComponent<Counter>();
  GameObject& gone = engine.createObject("gone");
  Counter& goneCounter = gone.addComponent<Counter>();
  Button& button = engine.createObject("button").addComponent<Button>();
  button.onClick().addPersistent(counter, "Pong");
  button.onClick().addPersistent(goneCounter, "Ping");
  engine.destroy(gone);
  // Lets a frame pass so that the target is gone by the click; `gone` and `goneCounter` must not
  // be used from here on.
  engine.advance(0.02f);
  button.click();
  EXPECT_TRUE(engine.log().contains("\"Pong\" not found on counter"));
  // The single line is the one about "Pong": a destroyed target adds none.
  EXPECT_EQ(engine.log().lines().size(), 1u);
}

TEST(Slider, KeepsItsValueInRangeAndReportsOnlyChanges) {
  Engine engine;
  Slider& slider = engine.createObject("slider").addComponent<Slider>();
  std::vector<float> reported;
  slider.onValueChanged().add([&](float value) { reported.push_back(value); });
  slider.setRange(10, 0);  // given high to low
  slider.setValue(4.6f);
  slider.setValue(4.6f);
  slider.setWholeNumbers(true);
  slider.setValue(42);
  slider.setValueWithoutNotify(2);
  // 4.6 is reported once, since setting it again changes nothing; whole numbers round it to 5, and
  // 42 is cut to 10. The 2 arrives unreported, and in a range of 0 to 10 it gives 0.2.
  EXPECT_EQ(reported, (std::vector<float>{4.6f, 5, 10}));
  EXPECT_EQ(slider.value(), 2);
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.2f);
}

TEST(TextInput, ReportsChangesAndTheEndOfAnEdit) {
  Engine engine;
  TextInput& input = engine.createObject("level").addComponent<TextInput>();
  std::vector<std::string> changes;
  std::vector<std::string> ends;
  input.onValueChanged().add([&](const std::string& text) { changes.push_back(text); });
  input.onEndEdit().add([&](const std::string& text) { ends.push_back(text); });
  input.setText("1");
  input.setText("12");
  input.setText("12");
  input.endEdit();
  // The second "12" equals the text already there, so it adds no change; ending the edit reports
  // the final text once.
  EXPECT_EQ(changes, (std::vector<std::string>{"1", "12"}));
  EXPECT_EQ(ends, (std::vector<std::string>{"12"}));
}

}  // namespace
}  // namespace engine
