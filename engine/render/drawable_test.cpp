/*
 * Checks the contract between drawable components and a host that watches version(): an edit that
 * alters what is drawn must give a new version, while a move or a repeated value must not. The
 * first test runs a table of component factories and edits through one shared sequence, with a
 * fresh Engine for each row. The others cover copies, the play and stop life of a particle system
 * driven by engine.advance(), and the RenderSettings that of() finds or makes for a scene.
 */
#include "engine/render/drawable.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace engine {
namespace {

// Hides the concrete component type behind one signature, so that rows for different types fit in
// the same table.
template <class T>
std::function<Drawable&(GameObject&)> add() {
  return [](GameObject& object) -> Drawable& { return object.addComponent<T>(); };
}
// Adapts an edit of a T to the base type. The cast is unchecked, so a row must pair change<T> with
// add<T> for the same T.
template <class T>
std::function<void(Drawable&)> change(std::function<void(T&)> edit) {
  return [edit](Drawable& drawable) { edit(static_cast<T&>(drawable)); };
}

TEST(Drawable, VersionChangesWithWhatAHostDrawsAndOnlyThen) {
  struct Case {
    const char* name;
    std::function<Drawable&(GameObject&)> make;
    std::function<void(Drawable&)> edit;
  };
  // Made once, outside the edit, because the edit runs twice: a material made inside it would be a
  // new pointer each time and not the same value again.
  const MaterialRef paint = makeMaterial("paint", Color::red);
  const Case cases[] = {
      {"mesh", add<MeshRenderer>(), change<MeshRenderer>([](auto& r) { r.setMesh("car"); })},
      {"material", add<MeshRenderer>(), change<MeshRenderer>([&](auto& r) { r.setMaterial(paint); })},
      {"colour override", add<MeshRenderer>(), change<MeshRenderer>([](auto& r) { r.setColorOverride(Color::blue); })},
      {"sprite", add<SpriteRenderer>(), change<SpriteRenderer>([](auto& r) { r.setSprite("green"); })},
      {"line points", add<LineRenderer>(), change<LineRenderer>([](auto& r) {
         r.setPositions({{0, 0, 0}});
       })},
      {"line colours", add<LineRenderer>(), change<LineRenderer>([](auto& r) { r.setColors(Color::red, Color::red); })},
      {"particle effect", add<ParticleSystem>(), change<ParticleSystem>([](auto& p) { p.setEffect("smoke"); })},
      {"fog", add<RenderSettings>(), change<RenderSettings>([](auto& s) { s.setFog(true); })},
      {"text", add<Text>(), change<Text>([](auto& t) { t.setText("LEVEL 3"); })},
      {"image colour", add<Image>(), change<Image>([](auto& i) { i.setColor(Color::grey); })},
      {"image fill", add<Image>(), change<Image>([](auto& i) { i.setFillAmount(0.5f); })},
      {"button interactable", add<Button>(), change<Button>([](auto& b) { b.setInteractable(false); })},
      {"anchors", add<RectTransform>(), change<RectTransform>([](auto& r) {
         r.setAnchors({0, 0}, {1, 1});
       })},
      {"shown or hidden", add<Image>(), [](Drawable& d) { d.gameObject().setActive(false); }},
      {"disabled", add<MeshRenderer>(), [](Drawable& d) { d.setEnabled(false); }},
  };
  for (const Case& c : cases) {
    Engine engine;
    Drawable& drawable = c.make(engine.createObject(c.name));
    const auto before = drawable.version();
    drawable.transform().setPosition({1, 2, 3});
    EXPECT_EQ(drawable.version(), before) << c.name << ": a move is not a change";
    c.edit(drawable);
    const auto after = drawable.version();
    EXPECT_NE(after, before) << c.name;
    // The last two rows leave the drawable inactive or disabled, so they skip the repeat check.
    if (drawable.gameObject().activeSelf() && drawable.enabled()) {
      c.edit(drawable);
      EXPECT_EQ(drawable.version(), after) << c.name << ": the same value again is no change";
    }
  }
}

TEST(Drawable, ACopyHasItsOwnVersion) {
  Engine engine;
  GameObject& original = engine.createObject("car");
  const auto& renderer = original.addComponent<MeshRenderer>("car");
  GameObject& copy = engine.instantiate(original);
  // The copy is another thing to draw, so its version must differ even though its mesh is the
  // same.
  EXPECT_NE(copy.getComponent<MeshRenderer>()->version(), renderer.version());
  EXPECT_EQ(copy.getComponent<MeshRenderer>()->mesh(), "car");
}

TEST(ParticleSystem, PlaysForItsDurationAndCountsEveryPlay) {
  Engine engine;
  GameObject& object = engine.createObject("confetti");
  auto& particles = object.addComponent<ParticleSystem>("confetti", 0.5f);
  // onFrame() returns early while nothing plays, so this frame uses up none of the 0.5 seconds.
  engine.advance(0.1f);
  particles.play();
  particles.play();
  EXPECT_EQ(particles.playCount(), 2);
  // Copied while the source is playing with two plays counted, so the copy must really drop that
  // state.
  const auto& copy = *engine.instantiate(object).getComponent<ParticleSystem>();
  EXPECT_FALSE(copy.isPlaying());
  EXPECT_EQ(copy.playCount(), 0);
  EXPECT_EQ(copy.effect(), "confetti");
  // Four frames bring the elapsed time to about 0.4, short of 0.5; the fifth reaches the duration
  // and ends the play.
  for (int frame = 0; frame < 4; ++frame) engine.advance(0.1f);
  EXPECT_TRUE(particles.isPlaying());
  engine.advance(0.1f);
  EXPECT_FALSE(particles.isPlaying());

  particles.setLoop(true);
  particles.play();
  // Two seconds, four times the duration: with the loop set, time does not end the play.
  for (int frame = 0; frame < 20; ++frame) engine.advance(0.1f);
  EXPECT_TRUE(particles.isPlaying());
  object.setActive(false);
  EXPECT_FALSE(particles.isPlaying());
  // The count stays at three: two plays at the start, one looping, and this one refused.
  particles.play();
  EXPECT_EQ(particles.playCount(), 3);  // an inactive system does not play
}

TEST(RenderSettings, OneForEachScene) {
  Engine engine;
  engine.registerScene("level", [](Engine&) {});
  RenderSettings& settings = RenderSettings::of(engine);
  settings.setFogColor(Color::cyan);
  EXPECT_EQ(&RenderSettings::of(engine), &settings);
  engine.loadScene("level");
  // The old reference is not used after the load, since its object belonged to the scene before. A
  // default-built instance gives the expected colour.
  EXPECT_EQ(RenderSettings::of(engine).fogColor(), RenderSettings().fogColor());
}

}  // namespace
}  // namespace engine
