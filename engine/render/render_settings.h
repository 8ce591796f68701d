#pragma once
#include "engine/render/color.h"
#include "engine/render/drawable.h"

namespace engine {

class Engine;

// The scene's light and fog. One per scene: of() finds it, or makes it when the scene
// has none, so a new scene starts from the defaults.
class RenderSettings final : public ComponentOf<RenderSettings, Drawable> {
 public:
  static RenderSettings& of(Engine& engine);

  // Ambient light as a gradient from the sky through the horizon to the ground.
  const Color& ambientSky() const { return ambientSky_; }
  void setAmbientSky(const Color& color) { assign(ambientSky_, color); }
  const Color& ambientEquator() const { return ambientEquator_; }
  void setAmbientEquator(const Color& color) { assign(ambientEquator_, color); }
  const Color& ambientGround() const { return ambientGround_; }
  void setAmbientGround(const Color& color) { assign(ambientGround_, color); }

  // Exponential fog.
  bool fog() const { return fog_; }
  void setFog(bool on) { assign(fog_, on); }
  const Color& fogColor() const { return fogColor_; }
  void setFogColor(const Color& color) { assign(fogColor_, color); }
  float fogDensity() const { return fogDensity_; }
  void setFogDensity(float density) { assign(fogDensity_, density); }

 private:
  Color ambientSky_{0.8f, 0.85f, 0.95f, 1};
  Color ambientEquator_{0.6f, 0.62f, 0.65f, 1};
  Color ambientGround_{0.35f, 0.33f, 0.3f, 1};
  bool fog_ = false;
  Color fogColor_{0.5f, 0.5f, 0.5f, 1};
  float fogDensity_ = 0.01f;
};

}  // namespace engine
