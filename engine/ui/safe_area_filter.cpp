#include "engine/ui/safe_area_filter.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

void SafeAreaFilter::onCreate() { fit(); }

void SafeAreaFilter::onFrame() {
  const Input& input = engine()->input();
  if (input.safeArea() != fittedArea_ || input.screenSize() != fittedScreen_) fit();
}

void SafeAreaFilter::fit() {
  auto* rect = gameObject().getComponent<RectTransform>();
  if (!rect) return;
  const Input& input = engine()->input();
  fittedArea_ = input.safeArea();
  fittedScreen_ = input.screenSize();
  // The input keeps the screen at least a pixel wide and the safe area inside it.
  rect->setAnchors(fittedArea_.min() / fittedScreen_, fittedArea_.max() / fittedScreen_);
}

}  // namespace engine
