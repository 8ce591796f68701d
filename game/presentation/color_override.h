#pragma once
#include "engine/core/component.h"
#include "engine/render/color.h"
#include "engine/render/renderers.h"

namespace jamless {

// Gives one renderer a colour of its own while every other renderer of its material keeps the material's colour.
// Opaque black stands for "the material's colour": the first application copies the colour of material number
// `materialIndex` and keeps that copy from then on, whatever becomes of the material.
class ColorOverride : public engine::ComponentOf<ColorOverride> {
 public:
  void onCreate() override { Apply(); }

  // Stores the colour and applies it.
  void ChangeColor(const engine::Color& newColor);

  engine::Color color = engine::Color::black;
  engine::Ref<engine::Renderer> renderer;  // the object's own renderer when not set
  int materialIndex = 0;

 private:
  void Apply();
};

}  // namespace jamless
