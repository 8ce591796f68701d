// The page's one handle on the engine: it advances frames, takes in the screen and input, and
// hands out what to draw (a float view of wasm memory plus the changes since the last frame).
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "engine/core/engine.h"
#include "engine/services/preferences.h"
#include "frame_export.h"
#include "scene_reader.h"
#include "test_scene.h"

namespace web {

using emscripten::val;

class Host {
 public:
  // `dataFolder` is where the page mounted the persistent (IndexedDB-backed) file system.
  explicit Host(const std::string& dataFolder) {
    engine_.useDataFolder(dataFolder);
    engine_.registerScene("test", buildTestScene);
    engine_.loadScene(0);
    exportFrame();
  }

  void advance(float realDeltaSeconds) {
    engine_.advance(realDeltaSeconds);
    exportFrame();
  }

  void setScreen(float width, float height, float pixelRatio, float safeTop, float safeRight, float safeBottom,
                 float safeLeft) {
    screen_ = {std::max(width, 1.0f), std::max(height, 1.0f), pixelRatio, {safeTop, safeRight, safeBottom, safeLeft}};
    exportFrame();
  }

  // Valid until the next call into the host; memory growth detaches it (length 0): fetch again then.
  val transforms() const {
    const auto& floats = frame_.floats();
    return val(emscripten::typed_memory_view(floats.size(), floats.data()));
  }

  // What changed since the last call; the front end applies these before reading transforms.
  val changes() {
    val list = val::array();
    for (const Change& change : frame_.takeChanges()) {
      val item = val::object();
      item.set("slot", change.slot);
      if (change.type == Change::Type::Destroyed) {
        item.set("type", "destroyed");
      } else {
        const Look& look = change.look;
        item.set("type", change.type == Change::Type::Created ? "created" : "changed");
        item.set("kind", look.kind);
        item.set("mesh", look.mesh);
        item.set("material", look.material);
        item.set("text", look.text);
        val colour = val::array();
        for (int i = 0; i < 4; ++i) colour.call<void>("push", look.colour[i]);
        item.set("colour", colour);
        item.set("visible", look.visible);
      }
      list.call<void>("push", item);
    }
    return list;
  }

  // A tap on a widget drawn in `slot`; false when it is no longer a button.
  bool clickWidget(int slot) {
    auto* button = dynamic_cast<TestButton*>(frame_.sourceOf(slot));
    if (!button || !button->isActiveAndEnabled()) return false;
    button->click();
    exportFrame();
    return true;
  }

  // For tests and the page's test hook; read on demand, not per frame.
  val state() {
    val state = val::object();
    state.set("scene", engine_.sceneName());
    state.set("frame", static_cast<double>(engine_.time().frameCount()));
    state.set("time", engine_.time().time());
    state.set("cars", static_cast<int>(engine_.findAll<TestCar>().size()));
    state.set("taps", engine_.preferences().getInt(kTapsKey));
    return state;
  }

 private:
  void exportFrame() {
    SceneView scene = readScene(engine_, screen_);
    frame_.update(scene.view, scene.projection, std::move(scene.drawables));
  }

  engine::Engine engine_;
  Screen screen_;
  FrameExport frame_;
};

EMSCRIPTEN_BINDINGS(jamless) {
  emscripten::class_<Host>("Host")
      .constructor<const std::string&>()
      .function("advance", &Host::advance)
      .function("setScreen", &Host::setScreen)
      .function("transforms", &Host::transforms)
      .function("changes", &Host::changes)
      .function("clickWidget", &Host::clickWidget)
      .function("state", &Host::state);
}

}  // namespace web
