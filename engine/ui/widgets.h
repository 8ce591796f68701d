#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "engine/render/color.h"
#include "engine/render/drawable.h"
#include "engine/ui/handlers.h"

namespace engine {

class Engine;

// A widget that shows something and may take the pointer: text or image.
class Graphic : public Drawable {
 public:
  const Color& color() const { return color_; }
  void setColor(const Color& color) { assign(color_, color); }
  // Whether the pointer over it counts as over the interface.
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool target) { assign(raycastTarget_, target); }

 private:
  Color color_ = Color::white;
  bool raycastTarget_ = true;
};

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class Text final : public ComponentOf<Text, Graphic> {
 public:
  Text() = default;
  explicit Text(std::string text) : text_(std::move(text)) {}

  const std::string& text() const { return text_; }
  void setText(std::string text) { assign(text_, std::move(text)); }
  int fontSize() const { return fontSize_; }  // canvas units
  void setFontSize(int size) { assign(fontSize_, size); }
  TextAlignment alignment() const { return alignment_; }
  void setAlignment(TextAlignment alignment) { assign(alignment_, alignment); }

 private:
  std::string text_;
  int fontSize_ = 36;
  TextAlignment alignment_ = TextAlignment::Center;
};

// A sprite by name (none: a plain rectangle of its colour), tinted by its colour. A fill
// below 1 shows that fraction of it, from the left.
class Image final : public ComponentOf<Image, Graphic> {
 public:
  const std::string& sprite() const { return sprite_; }
  void setSprite(std::string sprite) { assign(sprite_, std::move(sprite)); }
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float fill) { assign(fillAmount_, glm::clamp(fill, 0.0f, 1.0f)); }

 private:
  std::string sprite_;
  float fillAmount_ = 1;
};

// A widget the player uses; a host shows one that is not interactable as such and does
// not pass it the player's actions.
class Selectable : public Drawable {
 public:
  bool interactable() const { return interactable_; }
  void setInteractable(bool interactable) { assign(interactable_, interactable); }
  // Interactable, enabled and on an active object.
  bool usable() const { return interactable_ && isActiveAndEnabled(); }

 private:
  bool interactable_ = true;
};

class Button final : public ComponentOf<Button, Selectable> {
 public:
  Handlers<>& onClick() { return onClick_; }
  // What a press does: if the button is usable, gives the engine's ButtonFeedback, then runs the click handlers.
  void click();

 private:
  Handlers<> onClick_;
};

// What every usable button of an engine gives on a click, before its own handlers (which may end the button): the
// feedback all buttons share, a sound say, given once here rather than by each. Kept with the engine.
struct ButtonFeedback {
  std::function<void(const Button&)> onClick;
};

// A value between a minimum and a maximum, whole numbers only if asked.
class Slider final : public ComponentOf<Slider, Selectable> {
 public:
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  // A range given high to low is taken low to high; the value is brought inside it.
  void setRange(float min, float max);
  bool wholeNumbers() const { return wholeNumbers_; }
  void setWholeNumbers(bool whole);
  float value() const { return value_; }
  // Clamps (and rounds) `value`; a change runs the value-changed handlers.
  void setValue(float value);
  void setValueWithoutNotify(float value);
  // The value as a fraction of the range, for drawing the handle.
  float normalizedValue() const;

  Handlers<float>& onValueChanged() { return onValueChanged_; }

 private:
  float fit(float value) const;
  bool store(float value);

  float min_ = 0;
  float max_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
  Handlers<float> onValueChanged_;
};

// A text field. Typing changes the text (value-changed handlers); finishing the edit runs the
// end-edit handlers.
class TextInput final : public ComponentOf<TextInput, Selectable> {
 public:
  const std::string& text() const { return text_; }
  void setText(std::string text);
  void endEdit();

  Handlers<const std::string&>& onValueChanged() { return onValueChanged_; }
  Handlers<const std::string&>& onEndEdit() { return onEndEdit_; }

 private:
  std::string text_;
  Handlers<const std::string&> onValueChanged_;
  Handlers<const std::string&> onEndEdit_;
};

// The topmost text or image under the pixel that takes the pointer: active and enabled, its
// raycast target on, with a RectTransform that holds the pixel, under an active and enabled
// canvas. Canvases of higher sort order lie above (equal orders: the later canvas); within
// a canvas, later objects in hierarchy order lie above. None if nothing is there.
Graphic* widgetAt(Engine& engine, glm::vec2 pixel);
// Whether the first touch, or the pointer when nothing touches, is over such a widget.
bool pointerOverWidget(Engine& engine);

}  // namespace engine
