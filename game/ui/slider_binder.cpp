/*
 * Binds a slider to a callback and keeps the value text in step. Init shows the value without
 * passing it on; later moves and given values both end in ValueChange.
 */
#include "game/ui/slider_binder.h"

#include <cmath>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/ui/widgets.h"

namespace jamless {
namespace {

// printf's rounding, with no sign on a value that rounds to zero ("-0.0" reads as a fault).
std::string Formatted(const char* format, float value, double smallest) {
  // `smallest` is half of the last digit shown: with one decimal, -0.04 lies under 0.05 and reads
  // "0.0".
  const double shown = std::fabs(value) < smallest ? 0.0 : static_cast<double>(value);
  char text[48];
  // The sign is added afterwards, so the zero padding counts digits only: -1.5 gives "-01.50", not
  // "-1.50".
  std::snprintf(text, sizeof text, format, std::fabs(shown));
  return (shown < 0 ? "-" : "") + std::string(text);
}

}  // namespace

std::string OneDecimal(float value) { return Formatted("%.1f", value, 0.05); }
std::string TwoByTwoDigits(float value) { return Formatted("%05.2f", value, 0.005); }

void SliderBinder::Init(std::string name, float value, glm::vec2 range, std::function<void(float)> change) {
  if (!slider) slider = gameObject().getComponentInChildren<engine::Slider>();
  changeValue = std::move(change);
  if (nameText) nameText->setText(std::move(name));
  if (valueText) valueText->setText(OneDecimal(value));
  if (!slider) return;
  // Drops the listener of an earlier Init, or one move would be passed on twice.
  slider->onValueChanged().removeRuntime();
  slider->setRange(range.x, range.y);
  slider->setValueWithoutNotify(value);
  slider->onValueChanged().add([binder = engine::Ref<SliderBinder>(*this)](float moved) {
    if (binder) binder->ValueChange(moved);
  });
}

void SliderBinder::ValueChange(float value) {
  if (valueText) valueText->setText(TwoByTwoDigits(value));
  if (changeValue) changeValue(value);
}

void SliderBinder::UpdateGivenValue(float value) {
  if (!slider) {
    ValueChange(value);
    return;
  }
  slider->setValueWithoutNotify(value);
  // Reads back the value the slider kept: 10 in a range of 0.5 to 3 passes on 3.
  ValueChange(slider->value());
}

}  // namespace jamless
