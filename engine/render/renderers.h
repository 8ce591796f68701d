#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/color.h"
#include "engine/render/drawable.h"

namespace engine {

// A look shared by many renderers. Immutable: a renderer changes its look by taking
// another material, so every renderer that shows a material knows when it changed.
// A host draws the material it knows by this name, or plain `color` when it knows none.
struct Material {
  std::string name;
  Color color = Color::white;
};
using MaterialRef = std::shared_ptr<const Material>;

inline MaterialRef makeMaterial(std::string name, Color color = Color::white) {
  return std::make_shared<const Material>(Material{std::move(name), color});
}

// What every renderer has: its materials, a per-renderer colour that overrides the
// materials' colour without touching them, and whether it casts shadows. A disabled
// renderer is not drawn.
class Renderer : public Drawable {
 public:
  const std::vector<MaterialRef>& materials() const { return materials_; }
  // The first material, or none.
  const MaterialRef& material() const;
  // Replaces the first material.
  void setMaterial(MaterialRef material);
  void setMaterials(std::vector<MaterialRef> materials) { assign(materials_, std::move(materials)); }

  const std::optional<Color>& colorOverride() const { return colorOverride_; }
  void setColorOverride(std::optional<Color> color) { assign(colorOverride_, color); }

  bool castShadows() const { return castShadows_; }
  void setCastShadows(bool cast) { assign(castShadows_, cast); }

 private:
  std::vector<MaterialRef> materials_;
  std::optional<Color> colorOverride_;
  bool castShadows_ = true;
};

// A mesh by name: the primitives "cube", "cylinder", "sphere", "plane", "capsule" and
// "quad", or a model the host knows, such as "car".
class MeshRenderer final : public ComponentOf<MeshRenderer, Renderer> {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::string mesh, MaterialRef material = nullptr);

  const std::string& mesh() const { return mesh_; }
  void setMesh(std::string mesh) { assign(mesh_, std::move(mesh)); }

 private:
  std::string mesh_ = "cube";
};

// A flat picture in the scene, drawn on the object's x-y plane.
class SpriteRenderer final : public ComponentOf<SpriteRenderer, Renderer> {
 public:
  const std::string& sprite() const { return sprite_; }
  void setSprite(std::string sprite) { assign(sprite_, std::move(sprite)); }
  const Color& color() const { return color_; }
  void setColor(const Color& color) { assign(color_, color); }
  bool flipX() const { return flipX_; }
  void setFlipX(bool flip) { assign(flipX_, flip); }
  bool flipY() const { return flipY_; }
  void setFlipY(bool flip) { assign(flipY_, flip); }

 private:
  std::string sprite_;
  Color color_ = Color::white;
  bool flipX_ = false;
  bool flipY_ = false;
};

// A strip through points, in world space or in the object's own space; width and colour
// blend from the first point to the last.
class LineRenderer final : public ComponentOf<LineRenderer, Renderer> {
 public:
  const std::vector<glm::vec3>& positions() const { return positions_; }
  int positionCount() const { return static_cast<int>(positions_.size()); }
  void setPositions(std::vector<glm::vec3> positions) { assign(positions_, std::move(positions)); }
  bool useWorldSpace() const { return useWorldSpace_; }
  void setUseWorldSpace(bool world) { assign(useWorldSpace_, world); }

  float startWidth() const { return startWidth_; }
  float endWidth() const { return endWidth_; }
  void setWidth(float start, float end);
  const Color& startColor() const { return startColor_; }
  const Color& endColor() const { return endColor_; }
  void setColors(const Color& start, const Color& end);

 private:
  std::vector<glm::vec3> positions_;
  bool useWorldSpace_ = true;
  float startWidth_ = 1;
  float endWidth_ = 1;
  Color startColor_ = Color::white;
  Color endColor_ = Color::white;
};

}  // namespace engine
