/*
 * Holds the behaviour of buttons, sliders and text fields, and finds the widget under a pixel. A
 * setter stores the new value before it runs the handlers, so they can read it from the widget,
 * and an unchanged value runs none. The pointer search works on screen rectangles computed at the
 * time of the call.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"

namespace engine {

void Button::click() {
  if (!usable()) return;
  if (Engine* running = engine())
    if (const auto& feedback = running->attached<ButtonFeedback>().onClick) feedback(*this);
  onClick_.invoke();
}

void Slider::setRange(float min, float max) {
  assign(min_, std::min(min, max));
  assign(max_, std::max(min, max));
  // Fits the old value to the new range, which runs the value-changed handlers if that moves it.
  setValue(value_);
}

void Slider::setWholeNumbers(bool whole) {
  assign(wholeNumbers_, whole);
  setValue(value_);
}

float Slider::fit(float value) const {
  const float clamped = std::clamp(value, min_, max_);
  return wholeNumbers_ ? std::round(clamped) : clamped;
}

bool Slider::store(float value) {
  const float fitted = fit(value);
  // Compares after fitting: in a range of 0 to 1, setting 5 twice stores 1 and reports one change
  // at most.
  if (fitted == value_) return false;
  value_ = fitted;
  changed();
  return true;
}

void Slider::setValue(float value) {
  if (store(value)) onValueChanged_.invoke(value_);
}

void Slider::setValueWithoutNotify(float value) { store(value); }

// An empty range gives 0 instead of dividing by zero.
float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0; }

void TextInput::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  changed();
  onValueChanged_.invoke(text_);
}

void TextInput::endEdit() { onEndEdit_.invoke(text_); }

Graphic* widgetAt(Engine& engine, glm::vec2 pixel) {
  std::vector<Canvas*> canvases = engine.findAll<Canvas>();
  // Topmost first: the highest sort order (the later canvas on a tie), and within a canvas the last drawn.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder() < b->sortOrder(); });
  // The sort is ascending and stable, so walking it backwards meets the highest order first and,
  // on a tie, the later canvas.
  for (auto at = canvases.rbegin(); at != canvases.rend(); ++at) {
    Canvas* canvas = *at;
    if (!canvas->enabled()) continue;
    std::vector<Graphic*> graphics = canvas->gameObject().getComponentsInChildren<Graphic>();
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
      Graphic* graphic = *it;
      if (!graphic->enabled() || !graphic->raycastTarget()) continue;
      // Such a graphic is tested when the loop reaches its own canvas, at that canvas's sort
      // order.
      if (graphic->gameObject().getComponentInParent<Canvas>() != canvas) continue;  // a nested canvas's own
      const auto* rect = graphic->gameObject().getComponent<RectTransform>();
      if (rect && rect->screenRect(engine).contains(pixel)) return graphic;
    }
  }
  return nullptr;
}

bool pointerOverWidget(Engine& engine) {
  const Input& input = engine.input();
  const glm::vec2 at = input.touchCount() > 0 ? input.touch(0)->position : input.mousePosition();
  return widgetAt(engine, at) != nullptr;
}

}  // namespace engine
