/*
 * Builds common widgets as child objects, each placed first and then given its components. A
 * button is an image that takes the pointer, a label on a child object and the button component
 * itself.
 */
#include "engine/ui/layout.h"

namespace engine {

RectTransform& place(GameObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position,
                     glm::vec2 size) {
  auto& rect = object.addComponent<RectTransform>();
  rect.setAnchors(anchorMin, anchorMax);
  rect.setPivot(pivot);
  rect.setAnchoredPosition(position);
  rect.setSizeDelta(size);
  return rect;
}

Text& addLabel(GameObject& parent, std::string name, std::string text, glm::vec2 anchor, glm::vec2 position,
               glm::vec2 size, int fontSize) {
  GameObject& object = parent.createChild(std::move(name));
  place(object, anchor, anchor, {0.5f, 0.5f}, position, size);
  auto& label = object.addComponent<Text>(std::move(text));
  label.setFontSize(fontSize);
  // Otherwise the label, drawn after its parent's image, would be the one widgetAt finds on a
  // button.
  label.setRaycastTarget(false);
  return label;
}

Button& addButton(GameObject& parent, std::string name, std::string label, glm::vec2 anchor, glm::vec2 position,
                  glm::vec2 size, const Color& colour) {
  GameObject& object = parent.createChild(std::move(name));
  place(object, anchor, anchor, {0.5f, 0.5f}, position, size);
  object.addComponent<Image>().setColor(colour);
  // The label's font is 40% of the button's height, cut to a whole number: a height of 44 gives
  // 17.
  addLabel(object, "Label", std::move(label), {0.5f, 0.5f}, {0, 0}, size, static_cast<int>(size.y * 0.4f));
  return object.addComponent<Button>();
}

}  // namespace engine
