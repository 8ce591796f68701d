#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/game_object.h"

namespace jamless {

// What the tutorial shows on the map, drawn with the engine's meshes so that every host shows it. Renderers only,
// never a collider: nothing here is in the way of a tap or a car.
//
// A pointing hand on a new child of `parent`, its fingertip at the child's origin.
engine::GameObject& AddHandLook(engine::GameObject& parent);
// The course of a road to draw: a see-through dashed band from the first point to the last (world points on the
// ground), with arrows the way to draw it, on a new child of `parent`.
engine::GameObject& AddCourseLook(engine::GameObject& parent, const std::vector<glm::vec3>& course);

}  // namespace jamless
