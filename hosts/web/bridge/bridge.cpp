// The page's one handle on the engine: it advances frames, takes in the screen and input, and
// hands out what to draw and play (a float view of wasm memory plus the changes since the last take).
#include <emscripten/bind.h>
#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/services/preferences.h"
#include "engine/services/vibrator.h"
#include "engine/ui/widgets.h"
#include "frame_export.h"
#include "game/building/build_menu.h"
#include "game/building/build_site.h"
#include "game/building/road_drawing_tool.h"
#include "game/frame/happiness_meter.h"
#include "game/frame/traffic_controller.h"
#include "game/levels/wallet.h"
#include "game/roads/spawn_point_name.h"
#include "game/config/save_load.h"
#include "game/scenes/install_game.h"
#include "game/services/ad_service.h"
#include "game/session/game_session.h"
#include "scene_reader.h"

namespace web {

using emscripten::val;

namespace {

val toJs(const engine::Color& colour) {
  val rgba = val::array();
  for (float channel : {colour.r, colour.g, colour.b, colour.a}) rgba.call<void>("push", channel);
  return rgba;
}

val toJs(const Look& look) {
  val item = val::object();
  item.set("kind", look.kind);
  item.set("name", look.name);
  item.set("material", look.material);
  item.set("text", look.text);
  item.set("alignment", look.alignment);
  item.set("colour", toJs(look.colour));
  item.set("endColour", toJs(look.endColour));
  item.set("points", val::array(look.points));
  item.set("widths", val::array(std::vector<float>{look.widths.x, look.widths.y}));
  item.set("fill", look.fill);
  item.set("value", look.value);
  item.set("minValue", look.minValue);
  item.set("maxValue", look.maxValue);
  item.set("wholeNumbers", look.wholeNumbers);
  item.set("plays", look.plays);
  item.set("playing", look.playing);
  item.set("duration", look.duration);
  item.set("visible", look.visible);
  item.set("interactable", look.interactable);
  return item;
}

val toJs(const Environment& environment) {
  val item = val::object();
  item.set("type", "environment");
  item.set("background", toJs(environment.background));
  item.set("ambientSky", toJs(environment.ambientSky));
  item.set("ambientEquator", toJs(environment.ambientEquator));
  item.set("ambientGround", toJs(environment.ambientGround));
  item.set("fog", environment.fog);
  item.set("fogColour", toJs(environment.fogColor));
  item.set("fogDensity", environment.fogDensity);
  return item;
}

const char* playerStateName(jamless::TrafficController::PlayerState state) {
  static constexpr const char* kNames[] = {"main", "play", "fail", "complete"};
  return kNames[static_cast<int>(state)];
}

// As the terminal's play summary says it: "won", "lost", or "none" while the level has not ended.
const char* outcomeName(jamless::TrafficController::PlayerState state) {
  using PlayerState = jamless::TrafficController::PlayerState;
  return state == PlayerState::complete ? "won" : state == PlayerState::fail ? "lost" : "none";
}

val toJs(const engine::PlayRequest& request) {
  static constexpr const char* kKinds[] = {"play", "oneshot", "stop"};
  val item = val::object();
  item.set("kind", kKinds[static_cast<int>(request.kind)]);
  item.set("source", static_cast<double>(request.source));
  item.set("clip", request.clip.name);
  item.set("length", request.clip.length);
  item.set("volume", request.mute ? 0.0f : request.volume);
  item.set("pitch", request.pitch);
  item.set("loop", request.loop);
  item.set("group", request.mixerGroup);
  return item;
}

}  // namespace

class Host {
 public:
  // `dataFolder` is where the page mounted the persistent (IndexedDB-backed) file system; a `level` above 0 is
  // played in place of the stored one (kept in memory until a level is won).
  Host(const std::string& dataFolder, int level) {
    engine_.useDataFolder(dataFolder);
    jamless::GameOptions options;
    if (level > 0) options.level = level;
    game_ = jamless::InstallGame(engine_, options);
    // A person plays here: the simulated ads wait for the player's close or skip.
    if (jamless::AdService* ads = jamless::GameSession::Of(engine_).ads) ads->simulation.closedByPlayer = true;
    exportFrame();
  }

  void advance(float realDeltaSeconds) {
    const double start = emscripten_get_now();
    engine_.advance(realDeltaSeconds);
    const double stepped = emscripten_get_now();
    exportFrame();
    lastStepMs_ = stepped - start;
    lastExportMs_ = emscripten_get_now() - stepped;
  }

  // What the last advance() cost in milliseconds: the game step, and the export of its drawables.
  val timings() const {
    val timings = val::object();
    timings.set("stepMs", lastStepMs_);
    timings.set("exportMs", lastExportMs_);
    return timings;
  }

  // The screen in the units input positions use (CSS pixels) and the safe-area insets.
  void setScreen(float width, float height, float safeTop, float safeRight, float safeBottom, float safeLeft) {
    engine_.input().setScreen(width, height,
                              {safeLeft, safeBottom, width - safeLeft - safeRight, height - safeTop - safeBottom});
    exportFrame();
  }

  // Input for the next frame; positions from the bottom left, y up.
  void pointerDown(int button, float x, float y) { engine_.input().pointerDown(button, {x, y}); }
  void pointerMove(float x, float y) { engine_.input().pointerMove({x, y}); }
  void pointerUp(int button, float x, float y) { engine_.input().pointerUp(button, {x, y}); }
  void scroll(float x, float y) { engine_.input().scroll({x, y}); }
  void touchBegan(int finger, float x, float y) { engine_.input().touchBegan(finger, {x, y}); }
  void touchMoved(int finger, float x, float y) { engine_.input().touchMoved(finger, {x, y}); }
  void touchEnded(int finger, float x, float y) { engine_.input().touchEnded(finger, {x, y}); }
  void touchCanceled(int finger, float x, float y) { engine_.input().touchCanceled(finger, {x, y}); }
  void pressKey(const std::string& name) { engine_.input().pressKey(name); }
  void releaseKey(const std::string& name) { engine_.input().releaseKey(name); }

  // Valid until the next call into the host; memory growth detaches it (length 0): fetch again then.
  val transforms() const {
    const auto& floats = frame_.floats();
    return val(emscripten::typed_memory_view(floats.size(), floats.data()));
  }

  // What changed since the last call; the front end applies these before reading transforms.
  val changes() {
    val list = val::array();
    if (environment_ != sentEnvironment_) {
      sentEnvironment_ = environment_;
      list.call<void>("push", toJs(environment_));
    }
    for (const Change& change : frame_.takeChanges()) {
      val item = change.type == Change::Type::Destroyed ? val::object() : toJs(change.look);
      static constexpr const char* kTypes[] = {"created", "changed", "destroyed"};
      item.set("type", kTypes[static_cast<int>(change.type)]);
      item.set("slot", change.slot);
      list.call<void>("push", item);
    }
    return list;
  }

  // The sound requests since the last call, oldest first, those made outside a frame (a widget's action) too.
  val sounds() {
    val list = val::array();
    for (const engine::PlayRequest& request : engine_.audio().drainPlayRequests()) list.call<void>("push", toJs(request));
    return list;
  }

  // The mix's levels in decibels: the whole mix's, and each group's by name.
  val mixer() {
    const engine::AudioMixer& mixer = engine_.audio().mixer();
    val groups = val::object();
    for (const std::string& group : mixer.groups()) groups.set(group, mixer.decibels(group));
    val levels = val::object();
    levels.set("master", mixer.decibels(""));
    levels.set("groups", groups);
    return levels;
  }

  // The buzzes (milliseconds) asked for since the last call, oldest first.
  val vibrations() {
    val list = val::array();
    for (const engine::VibrationRequest& request : engine_.attached<engine::Vibrator>().drainRequests())
      list.call<void>("push", request.milliseconds);
    return list;
  }

  // The player's use of a widget drawn in `slot`; false when it is no longer that widget.
  bool clickWidget(int slot) {
    return use<engine::Button>(slot, [](engine::Button& button) { button.click(); });
  }
  bool setSliderValue(int slot, float value) {
    return use<engine::Slider>(slot, [value](engine::Slider& slider) { slider.setValue(value); });
  }
  bool editText(int slot, const std::string& text, bool finished) {
    return use<engine::TextInput>(slot, [&](engine::TextInput& field) {
      field.setText(text);
      if (finished) field.endEdit();
    });
  }

  // Ends the level as won, through the game's own level-end path (which stores the next level number);
  // false when no level runs. For tests.
  bool completeLevel() { return endLevel(&jamless::TrafficController::LevelComplete); }
  // Ends the level as lost, the same way.
  bool failLevel() { return endLevel(&jamless::TrafficController::LevelFail); }

  // CSS pixels (origin top left) of the ground point (x, 0, z) under the main camera; null without one.
  val worldToScreen(float x, float z) {
    const engine::Camera* camera = engine::Camera::main(engine_);
    if (!camera) return val::null();
    const glm::vec3 screen = camera->worldToScreenPoint({x, 0, z});
    return val::array(std::vector<float>{screen.x, engine_.input().screenHeight() - screen.y});
  }

  // For tests and the page's test hook; read on demand, not per frame.
  val state() {
    val state = val::object();
    state.set("scene", engine_.sceneName());
    state.set("frame", static_cast<double>(engine_.time().frameCount()));
    state.set("time", engine_.time().time());
    // The level number the player is on, as stored.
    state.set("level", jamless::SaveLoad::Fetch(jamless::SaveKeys::_level));
    if (const jamless::TrafficController* traffic = jamless::GameSession::Of(engine_).traffic) {
      state.set("playerState", playerStateName(traffic->playerState()));
      state.set("totalCars", traffic->carsOnMap);
      state.set("redCars", traffic->angryCars);
      state.set("outcome", outcomeName(traffic->playerState()));
    }
    if (const jamless::HappinessMeter* meter = jamless::GameSession::Of(engine_).happinessMeter)
      state.set("happiness", meter->happiness());
    state.set("money", engine_.preferences().getInt(jamless::Wallet::kMoneyKey, 0));
    if (const jamless::RoadDrawingTool* tool = jamless::GameSession::Of(engine_).roadDrawingTool) {
      state.set("playerRoads", tool->roadsBuilt());
      state.set("drawsLeft", tool->drawsLeft());
    }
    // The build sites as the terminal's play summary lists them.
    val sites = val::array();
    for (const jamless::BuildSite& site : jamless::BuildSites(engine_)) {
      const bool light = site.kind == jamless::BuildKind::light;
      val item = val::object();
      item.set("kind", light ? "light" : "crosswalk");
      item.set(light ? "junction" : "road", site.place);
      item.set("world", val::array(std::vector<float>{site.world.x, site.world.y}));
      item.set("on", site.on);
      if (site.greenSeconds) item.set("greenSeconds", *site.greenSeconds);
      sites.call<void>("push", item);
    }
    state.set("sites", sites);
    // Where the roads end, the coloured ends cars come from and go to, on the ground.
    val roadEnds = val::array();
    for (const jamless::SpawnPointName* end : engine_.findAll<jamless::SpawnPointName>()) {
      const glm::vec3 at = end->transform().position();
      roadEnds.call<void>("push", val::array(std::vector<float>{at.x, at.z}));
    }
    state.set("roadEnds", roadEnds);
    if (const jamless::BuildMenu* menu = jamless::GameSession::Of(engine_).buildMenu) {
      val allowances = val::object();
      if (const jamless::RoadDrawingTool* tool = jamless::GameSession::Of(engine_).roadDrawingTool)
        allowances.set("road", tool->drawsLeft());
      allowances.set("light", menu->lightsLeft());
      allowances.set("crosswalk", menu->crosswalksLeft());
      state.set("allowances", allowances);
      state.set("timeScale", engine_.time().timeScale());
    }
    // What the engine's input saw in the last frame, so tests can tell that a gesture arrived.
    const engine::Input& input = engine_.input();
    val touches = val::array();
    for (const engine::Touch& touch : input.touches()) {
      val item = val::object();
      item.set("finger", touch.fingerId);
      item.set("x", touch.position.x);
      item.set("y", touch.position.y);
      touches.call<void>("push", item);
    }
    state.set("touches", touches);
    state.set("pointer", val::array(std::vector<float>{input.mousePosition().x, input.mousePosition().y}));
    return state;
  }

 private:
  bool endLevel(void (jamless::TrafficController::*end)()) {
    jamless::TrafficController* traffic = jamless::GameSession::Of(engine_).traffic;
    if (!traffic) return false;
    (traffic->*end)();
    exportFrame();
    return true;
  }

  template <class Widget, class Action>
  bool use(int slot, Action action) {
    auto* widget = dynamic_cast<Widget*>(frame_.sourceOf(slot));
    if (!widget || !widget->usable()) return false;
    action(*widget);
    exportFrame();
    return true;
  }

  void exportFrame() { environment_ = readScene(engine_, frame_); }

  engine::Engine engine_;
  std::unique_ptr<jamless::Game> game_;
  FrameExport frame_;
  Environment environment_;
  std::optional<Environment> sentEnvironment_;
  double lastStepMs_ = 0, lastExportMs_ = 0;
};

EMSCRIPTEN_BINDINGS(jamless) {
  emscripten::class_<Host>("Host")
      .constructor<const std::string&, int>()
      .function("advance", &Host::advance)
      .function("timings", &Host::timings)
      .function("setScreen", &Host::setScreen)
      .function("pointerDown", &Host::pointerDown)
      .function("pointerMove", &Host::pointerMove)
      .function("pointerUp", &Host::pointerUp)
      .function("scroll", &Host::scroll)
      .function("touchBegan", &Host::touchBegan)
      .function("touchMoved", &Host::touchMoved)
      .function("touchEnded", &Host::touchEnded)
      .function("touchCanceled", &Host::touchCanceled)
      .function("pressKey", &Host::pressKey)
      .function("releaseKey", &Host::releaseKey)
      .function("transforms", &Host::transforms)
      .function("changes", &Host::changes)
      .function("sounds", &Host::sounds)
      .function("mixer", &Host::mixer)
      .function("vibrations", &Host::vibrations)
      .function("clickWidget", &Host::clickWidget)
      .function("setSliderValue", &Host::setSliderValue)
      .function("editText", &Host::editText)
      .function("completeLevel", &Host::completeLevel)
      .function("failLevel", &Host::failLevel)
      .function("worldToScreen", &Host::worldToScreen)
      .function("state", &Host::state);
}

}  // namespace web
