#pragma once
#include <glm/glm.hpp>

#include "engine/input/input.h"
#include "engine/render/drawable.h"

namespace engine {

class Engine;

// How a canvas turns its reference resolution into pixels.
enum class CanvasScale {
  MatchWidthOrHeight,  // blend, in log space, between matching width (0) and height (1)
  Expand,              // the whole reference area stays on screen
  Shrink,              // the reference area covers the screen
  ConstantPixelSize,   // one canvas unit is one pixel
};

// The root of a tree of widgets. It fills the screen; its widgets are laid out in canvas
// units, `scaleFactor` pixels each. Canvases of higher sort order are drawn above; a disabled
// canvas hides its widgets.
class Canvas final : public ComponentOf<Canvas, Drawable> {
 public:
  const glm::vec2& referenceResolution() const { return reference_; }
  // Sizes below one unit read as one.
  void setReferenceResolution(glm::vec2 size) { assign(reference_, glm::max(size, glm::vec2(1))); }
  CanvasScale scaleMode() const { return scaleMode_; }
  void setScaleMode(CanvasScale mode) { assign(scaleMode_, mode); }
  float matchWidthOrHeight() const { return match_; }
  void setMatchWidthOrHeight(float match) { assign(match_, glm::clamp(match, 0.0f, 1.0f)); }
  int sortOrder() const { return sortOrder_; }
  void setSortOrder(int order) { assign(sortOrder_, order); }

  // Pixels per canvas unit on the engine's screen.
  float scaleFactor(Engine& engine) const;

 private:
  glm::vec2 reference_{1080, 1920};
  CanvasScale scaleMode_ = CanvasScale::MatchWidthOrHeight;
  float match_ = 0.5f;
  int sortOrder_ = 0;
};

// The place of a widget in its parent's rectangle, in canvas units. The anchors are
// fractions of the parent's rectangle (equal anchors pin a point, different ones stretch);
// the pivot is the fraction of the widget's own rectangle that sits at the anchored
// position, and the centre of scaling.
//
// The anchored position is the object's local position (x, y), so moving the transform, as
// tweens do, moves the widget; the transform's local scale (x, y) scales the widget and its
// children about the pivot. Rotation is not part of the layout.
class RectTransform final : public ComponentOf<RectTransform, Drawable> {
 public:
  const glm::vec2& anchorMin() const { return anchorMin_; }
  const glm::vec2& anchorMax() const { return anchorMax_; }
  void setAnchors(glm::vec2 min, glm::vec2 max);
  const glm::vec2& pivot() const { return pivot_; }
  void setPivot(glm::vec2 pivot) { assign(pivot_, pivot); }
  // The widget's size minus the span of its anchors: its size when the anchors pin a point.
  const glm::vec2& sizeDelta() const { return sizeDelta_; }
  void setSizeDelta(glm::vec2 size) { assign(sizeDelta_, size); }
  glm::vec2 anchoredPosition() const;
  void setAnchoredPosition(glm::vec2 position);

  // The rectangle on screen, in pixels, through the parents up to the nearest canvas
  // (objects between without a RectTransform leave the layout as it is). Outside a canvas
  // the screen is the parent, one unit a pixel.
  Rect screenRect(Engine& engine) const;

 private:
  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 sizeDelta_{100};
};

}  // namespace engine
