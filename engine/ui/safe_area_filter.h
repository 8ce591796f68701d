#pragma once
#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/input/input.h"

namespace engine {

// Fits its object's rectangle to the screen's safe area, the part that no notch, rounded corner or home bar covers:
// the anchors become the safe area's shares of the screen (its low corner over the screen's size, and its high one),
// so the widgets inside keep clear of them. Put it on a widget whose parent fills the screen (a canvas, or a panel
// stretched over one). It fits when created and again whenever the host reports another screen or safe area, as
// when a phone turns.
class SafeAreaFilter final : public ComponentOf<SafeAreaFilter> {
 public:
  void onCreate() override;
  void onFrame() override;
  // Before the widgets and the cameras that read the rectangles in the same frame.
  int executionOrder() const override { return -1000; }

 private:
  void fit();

  Rect fittedArea_{};
  glm::vec2 fittedScreen_{0};
};

}  // namespace engine
