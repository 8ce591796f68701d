#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/color.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace engine {

// Short forms for building widget trees in code.

// Gives `object` a RectTransform laid out as given (see RectTransform).
RectTransform& place(GameObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position,
                     glm::vec2 size);
// A text on a new child of `parent`, centred on `anchor` + `position`, that lets the pointer through.
Text& addLabel(GameObject& parent, std::string name, std::string text, glm::vec2 anchor, glm::vec2 position,
               glm::vec2 size, int fontSize);
// A button on a new child of `parent`: a rectangle of `colour` with its label centred on it.
Button& addButton(GameObject& parent, std::string name, std::string label, glm::vec2 anchor, glm::vec2 position,
                  glm::vec2 size, const Color& colour);

}  // namespace engine
