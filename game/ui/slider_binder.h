#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace jamless {

// A settings row: a slider with its name and its value beside it, passing each value the player sets on.
class SliderBinder final : public engine::ComponentOf<SliderBinder> {
 public:
  engine::Slider* slider = nullptr;  // found among the row's children when not set
  engine::Text* nameText = nullptr;
  engine::Text* valueText = nullptr;
  std::function<void(float)> changeValue;

  // Shows `name` and `value` (one decimal) and sets the slider to `value` within `range` (minimum, maximum),
  // without passing it on: it is the value in force already.
  void Init(std::string name, float value, glm::vec2 range, std::function<void(float)> changeValue);
  // What a move of the slider does: shows `value` with two digits before the point and two after, and passes it on.
  void ValueChange(float value);
  // Sets the slider to `value` (kept within its range) and passes it on, as a move of it would.
  void UpdateGivenValue(float value);
};

// `value` with one decimal, as the row first shows it ("2.5").
std::string OneDecimal(float value);
// `value` with at least two digits before the point and two after, as the row shows a set value ("02.50").
std::string TwoByTwoDigits(float value);

}  // namespace jamless
