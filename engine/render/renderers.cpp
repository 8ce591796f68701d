/*
 * Implements the renderer calls that need more than one plain assignment, treating the front of
 * the material list as the renderer's single material.
 */
#include "engine/render/renderers.h"

namespace engine {

const MaterialRef& Renderer::material() const {
  // Static, so that a reference to it stays valid after the return when the list is empty.
  static const MaterialRef none;
  return materials_.empty() ? none : materials_.front();
}

void Renderer::setMaterial(MaterialRef material) {
  if (materials_.empty()) {
    // Null on an empty list is dropped rather than stored; on a filled list it replaces the first
    // entry.
    if (material) setMaterials({std::move(material)});
    return;
  }
  assign(materials_.front(), std::move(material));
}

MeshRenderer::MeshRenderer(std::string mesh, MaterialRef material) : mesh_(std::move(mesh)) {
  setMaterial(std::move(material));
}

void LineRenderer::setWidth(float start, float end) {
  assign(startWidth_, start);
  assign(endWidth_, end);
}

void LineRenderer::setColors(const Color& start, const Color& end) {
  assign(startColor_, start);
  assign(endColor_, end);
}

}  // namespace engine
