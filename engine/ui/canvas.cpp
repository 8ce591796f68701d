/*
 * Works out where widgets lie on screen. The canvas turns screen size and reference resolution
 * into pixels per unit; frameOf climbs from an object to its canvas and, on the way back, composes
 * each parent's origin and scale with the child's anchors, pivot and size. screenRect maps the
 * result to pixels, computed afresh on each call.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/maths.h"

namespace engine {

float Canvas::scaleFactor(Engine& engine) const {
  const glm::vec2 ratio = engine.input().screenSize() / reference_;
  switch (scaleMode_) {
    case CanvasScale::MatchWidthOrHeight:
      // Blending logarithms lets opposite ratios cancel: 2 and 0.5 at an even match give 2^0 = 1,
      // where a plain average would give 1.25.
      return maths::exp2(glm::mix(maths::log2(ratio.x), maths::log2(ratio.y), match_));
    case CanvasScale::Expand:
      return std::min(ratio.x, ratio.y);
    case CanvasScale::Shrink:
      return std::max(ratio.x, ratio.y);
    case CanvasScale::ConstantPixelSize:
      break;
  }
  return 1;
}

void RectTransform::setAnchors(glm::vec2 min, glm::vec2 max) {
  assign(anchorMin_, min);
  assign(anchorMax_, max);
}

glm::vec2 RectTransform::anchoredPosition() const { return glm::vec2(transform().localPosition()); }

void RectTransform::setAnchoredPosition(glm::vec2 position) {
  transform().setLocalPosition({position, transform().localPosition().z});
}

namespace {

// An object's own layout space: a pixel is origin + scale × a point of it, and its
// rectangle spans min .. min + size there.
struct Frame {
  glm::vec2 origin;
  glm::vec2 scale;
  glm::vec2 min;
  glm::vec2 size;
};

Frame frameOf(const GameObject& object, Engine& engine) {
  const glm::vec2 screen = engine.input().screenSize();
  // A canvas ends the climb, so neither its own transform nor a canvas further up affects the
  // layout.
  if (const auto* canvas = object.getComponent<Canvas>()) {
    const float scale = canvas->scaleFactor(engine);
    return {glm::vec2(0), glm::vec2(scale), glm::vec2(0), screen / scale};
  }
  const GameObject* parent = object.parent();
  const Frame outer = parent ? frameOf(*parent, engine) : Frame{glm::vec2(0), glm::vec2(1), glm::vec2(0), screen};
  const auto* rect = object.getComponent<RectTransform>();
  if (!rect) return outer;

  const glm::vec2 anchorLow = outer.min + rect->anchorMin() * outer.size;
  const glm::vec2 anchorHigh = outer.min + rect->anchorMax() * outer.size;
  // With anchors at 0 and 600 and a pivot of 0.5 the reference point is 300, to which the anchored
  // position is added.
  const glm::vec2 pivotInParent = glm::mix(anchorLow, anchorHigh, rect->pivot()) + rect->anchoredPosition();
  const glm::vec2 size = anchorHigh - anchorLow + rect->sizeDelta();
  return {outer.origin + outer.scale * pivotInParent, outer.scale * glm::vec2(object.transform().localScale()),
          -size * rect->pivot(), size};
}

}  // namespace

Rect RectTransform::screenRect(Engine& engine) const {
  const Frame frame = frameOf(gameObject(), engine);
  const glm::vec2 a = frame.origin + frame.scale * frame.min;
  const glm::vec2 b = frame.origin + frame.scale * (frame.min + frame.size);
  // A negative scale or size swaps the corners; min and abs still give a low corner and a positive
  // size.
  const glm::vec2 low = glm::min(a, b);
  const glm::vec2 size = glm::abs(b - a);
  return {low.x, low.y, size.x, size.y};
}

}  // namespace engine
