/*
 * Builds simple models from child objects, each a stretched unit mesh. addDisc() turns a base
 * point and a height into a middle and a size for addMeshShape(), which makes the child and leaves
 * its layout to placePart().
 */
#include "engine/render/mesh_shapes.h"

#include <utility>

#include "engine/core/maths.h"

namespace engine {

Color srgb(std::uint32_t rgb, float alpha) {
  // A plain power of 2.2 stands in for the sRGB curve: 0x80 gives 128 / 255 = 0.502, then about
  // 0.22. Alpha is not converted.
  const auto channel = [rgb](int shift) { return maths::pow(static_cast<float>((rgb >> shift) & 0xff) / 255, 2.2f); };
  return {channel(16), channel(8), channel(0), alpha};
}

void placePart(Transform& part, const glm::vec3& middle, const glm::vec3& size, const glm::quat& facing) {
  part.setLocalPosition(middle);
  part.setLocalRotation(facing);
  part.setLocalScale(size);
}

GameObject& addMeshShape(GameObject& parent, std::string name, const char* mesh, const MaterialRef& material,
                         const glm::vec3& middle, const glm::vec3& size, const glm::quat& facing) {
  GameObject& shape = parent.createChild(std::move(name));
  shape.addComponent<MeshRenderer>(mesh, material);
  placePart(shape.transform(), middle, size, facing);
  return shape;
}

GameObject& addDisc(GameObject& parent, std::string name, const MaterialRef& material, const glm::vec3& base,
                    float diameter, float height) {
  // The mesh is two units tall, so a height of 3 needs a y scale of 1.5, and the middle lies 1.5
  // above the base.
  return addMeshShape(parent, std::move(name), "cylinder", material, base + glm::vec3(0, height / 2, 0),
                      {diameter, height / 2, diameter});
}

}  // namespace engine
