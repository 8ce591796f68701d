#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/color.h"
#include "engine/render/renderers.h"

namespace engine {

// A colour as sRGB hex, as colour pickers show it; the engine's colours are linear.
Color srgb(std::uint32_t rgb, float alpha = 1);

// Lays out a part of a model in its parent's space: its middle, its size in units of its unit mesh, its turn.
void placePart(Transform& part, const glm::vec3& middle, const glm::vec3& size, const glm::quat& facing = {1, 0, 0, 0});

// A child carrying a unit mesh ("cube", "cylinder", ...) stretched to `size`, its middle at `middle`.
GameObject& addMeshShape(GameObject& parent, std::string name, const char* mesh, const MaterialRef& material,
                         const glm::vec3& middle, const glm::vec3& size, const glm::quat& facing = {1, 0, 0, 0});

// A flat round standing on `base`, `height` tall; the cylinder mesh is two units tall.
GameObject& addDisc(GameObject& parent, std::string name, const MaterialRef& material, const glm::vec3& base,
                    float diameter, float height);

}  // namespace engine
