/*
 * Turns a JSON list of timed touches into a script, writes a script back as such text, and plays
 * one into an engine's input. Parsing checks each event by itself and then against the state of
 * its finger, and stops at the first fault. Playing keeps a cursor between calls, so feed expects
 * level times that do not go back. Buttons and ground points become pixels only when their touch
 * is due, since they depend on the scene at that moment.
 */
#include "hosts/replay/input_script.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/services/json_input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace jamless::replay {

namespace {

using Json = nlohmann::json;

constexpr int kFingers = 2;
// Level times are sums of frame times: a touch due at 5.05 s falls in the frame that ends at 5.05 s, not the next.
constexpr double kTimeTolerance = 1e-9;

// Searched by name when reading and by type when writing. The writer uses the entry it finds
// without testing for a miss, so a new touch type needs an entry here.
constexpr std::array<std::pair<std::string_view, ScriptedTouch::Type>, 4> kTypes = {{
    {"down", ScriptedTouch::Type::Down},
    {"move", ScriptedTouch::Type::Move},
    {"up", ScriptedTouch::Type::Up},
    {"tap", ScriptedTouch::Type::Tap},
}};

bool finiteNumber(const Json& value) { return value.is_number() && std::isfinite(value.get<double>()); }

// A point of two finite numbers, or nullopt.
std::optional<glm::vec2> readPoint(const Json& value) {
  if (!value.is_array() || value.size() != 2 || !finiteNumber(value[0]) || !finiteNumber(value[1])) return std::nullopt;
  return glm::vec2(value[0].get<float>(), value[1].get<float>());
}

// One event, or nullopt with `problem` saying what is wrong with it.
std::optional<ScriptedTouch> readTouch(const Json& event, glm::vec2 screen, std::string& problem) {
  if (!event.is_object()) {
    problem = "is not an object";
    return std::nullopt;
  }
  // A misspelled key is refused rather than passed over: with "fingr": 1 the touch would otherwise
  // play on the default finger.
  for (const auto& [key, value] : event.items()) {
    if (key != "t" && key != "type" && key != "world" && key != "screen" && key != "finger" && key != "button") {
      problem = "has an unknown key \"" + key + "\"";
      return std::nullopt;
    }
  }
  ScriptedTouch touch;
  if (!event.contains("t") || !finiteNumber(event["t"]) || event["t"].get<double>() < 0) {
    problem = "needs \"t\", a number of seconds of at least 0";
    return std::nullopt;
  }
  touch.time = event["t"].get<double>();
  // A missing type, one that is not a string and an unknown name all match nothing, and so end in
  // the same problem text.
  const auto type = std::find_if(kTypes.begin(), kTypes.end(), [&](const auto& named) {
    return event.contains("type") && event["type"].is_string() && event["type"].get<std::string>() == named.first;
  });
  if (type == kTypes.end()) {
    problem = "needs \"type\", one of \"down\", \"move\", \"up\" or \"tap\"";
    return std::nullopt;
  }
  touch.type = type->second;
  // Read ahead of the button, whose branch returns early, so that a tap on a button can name its
  // finger too.
  if (event.contains("finger")) {
    const Json& finger = event["finger"];
    if (!finger.is_number_integer() || finger.get<int>() < 0 || finger.get<int>() >= kFingers) {
      problem = "has \"finger\" other than 0 or 1";
      return std::nullopt;
    }
    touch.finger = finger.get<int>();
  }
  if (event.contains("button")) {
    const Json& button = event["button"];
    if (touch.type != ScriptedTouch::Type::Tap || event.contains("world") || event.contains("screen")) {
      problem = "has \"button\", which only a \"tap\" without a point may have";
      return std::nullopt;
    }
    // An empty name cannot be let through: feed and InputScriptText take an empty button to mean a
    // touch with a point.
    if (!button.is_string() || button.get<std::string>().empty()) {
      problem = "has \"button\" other than a button's name";
      return std::nullopt;
    }
    touch.button = button.get<std::string>();
    return touch;
  }
  // The two are equal when both points are given and when neither is, so this one test refuses
  // both cases.
  if (event.contains("world") == event.contains("screen")) {
    problem = "needs one point, \"world\": [x, z] or \"screen\": [x, y]";
    return std::nullopt;
  }
  touch.onGround = event.contains("world");
  const std::optional<glm::vec2> point = readPoint(touch.onGround ? event["world"] : event["screen"]);
  if (!point) {
    problem = std::string("has \"") + (touch.onGround ? "world" : "screen") + "\" other than two numbers";
    return std::nullopt;
  }
  // Ground points skip this test, as their pixel depends on where the camera stands when the touch
  // is played.
  if (!touch.onGround && !engine::Rect{0, 0, screen.x, screen.y}.contains(*point)) {
    problem = "has a \"screen\" point off the " + std::to_string(static_cast<int>(screen.x)) + "x" +
              std::to_string(static_cast<int>(screen.y)) + " screen";
    return std::nullopt;
  }
  touch.point = *point;
  return touch;
}

// Whether `touch` follows from the fingers' state so far; updates it.
bool followsOn(const ScriptedTouch& touch, std::array<bool, kFingers>& fingerDown, std::string& problem) {
  bool& down = fingerDown[static_cast<std::size_t>(touch.finger)];
  // Move and up need the finger down, down and tap need it up. Down, move, up on finger 0 takes
  // its state from false to true, true and false; a tap after the move would be refused. Each
  // finger is tracked apart, so finger 1 may tap while finger 0 drags.
  const bool wantsDown = touch.type != ScriptedTouch::Type::Down && touch.type != ScriptedTouch::Type::Tap;
  if (down != wantsDown) {
    problem = down ? "puts down a finger that is already down" : "moves or lifts a finger that is not down";
    return false;
  }
  down = touch.type == ScriptedTouch::Type::Down || touch.type == ScriptedTouch::Type::Move;
  return true;
}

// The first usable button named `name` that a finger at the centre of its rectangle touches (the widget found
// there, if any, is the button's own or one of its children), with that centre.
std::optional<std::pair<engine::Button*, glm::vec2>> tappableButton(engine::Engine& engine, const std::string& name) {
  // Several buttons may share a name: one that is unusable or covered at its centre is passed over
  // and the search goes on to the next.
  for (engine::Button* button : engine.findAll<engine::Button>()) {
    if (!button->usable() || button->gameObject().name() != name) continue;
    const auto* rect = button->gameObject().getComponent<engine::RectTransform>();
    if (!rect) continue;
    const glm::vec2 centre = rect->screenRect(engine).center();
    const engine::Graphic* touched = engine::widgetAt(engine, centre);
    if (!touched || touched->transform().isChildOf(button->transform())) return std::pair{button, centre};
  }
  return std::nullopt;
}

}  // namespace

std::optional<InputScript> ParseInputScript(std::string_view text, glm::vec2 screen, std::string& problem) {
  std::string limit;
  const Json root = engine::parseJsonInput<Json>(text, limit);
  if (root.is_discarded()) {
    // A message left by the parser's own limits is more exact than the general one, so it goes
    // first.
    problem = limit.empty() ? "is not JSON" : limit;
    return std::nullopt;
  }
  if (!root.is_object() || !root.contains("events") || !root["events"].is_array()) {
    problem = "needs an object with an \"events\" array";
    return std::nullopt;
  }
  InputScript script;
  std::array<bool, kFingers> fingerDown{};
  const Json& events = root["events"];
  for (std::size_t index = 0; index < events.size(); ++index) {
    std::string fault;
    std::optional<ScriptedTouch> touch = readTouch(events[index], screen, fault);
    // Equal times pass, so two fingers can go down at the same moment: 2, 2, 3 is in order, while
    // 2, 3, 2 fails at event 2, counted from 0. The script must not be empty here, or there would
    // be no last touch to compare with.
    if (touch && !script.touches.empty() && touch->time < script.touches.back().time)
      fault = "comes before the event ahead of it (events are in time order)";
    // Runs only for an event without a fault so far. Past the check below, touch holds a value,
    // because each way of losing it also sets fault.
    if (fault.empty() && touch && !followsOn(*touch, fingerDown, fault)) touch.reset();
    if (!fault.empty()) {
      problem = "event " + std::to_string(index) + " " + fault;
      return std::nullopt;
    }
    script.touches.push_back(*touch);
  }
  return script;
}

std::string InputScriptText(const InputScript& script) {
  // Starts as an array, so that a script without touches is written as [] and not as null, which
  // ParseInputScript refuses.
  Json events = Json::array();
  for (const ScriptedTouch& touch : script.touches) {
    const auto type = std::find_if(kTypes.begin(), kTypes.end(), [&](const auto& named) { return named.second == touch.type; });
    Json event = {{"t", touch.time}, {"type", std::string(type->first)}};
    // Finger 0 is left out, which relies on it being the finger a ScriptedTouch starts with when
    // the event names none.
    if (touch.finger != 0) event["finger"] = touch.finger;
    if (!touch.button.empty()) {
      event["button"] = touch.button;
    } else {
      event[touch.onGround ? "world" : "screen"] = {touch.point.x, touch.point.y};
    }
    events.push_back(std::move(event));
  }
  return Json{{"events", std::move(events)}}.dump();
}

bool InputScriptPlayer::feed(engine::Engine& engine, double levelTime, std::string& problem) {
  engine::Input& input = engine.input();
  // Plays every touch due by now, in script order, and stops at the first later one. With touches
  // at 1, 1 and 2 s, a call at 1 s plays two and leaves next_ at 2. A failure returns before the
  // increment, so next_ stays on the event that failed.
  for (; next_ < script_.touches.size() && script_.touches[next_].time <= levelTime + kTimeTolerance; ++next_) {
    const ScriptedTouch& touch = script_.touches[next_];
    glm::vec2 pixel = touch.point;
    engine::Button* tapped = nullptr;
    if (!touch.button.empty()) {
      const auto button = tappableButton(engine, touch.button);
      if (!button) {
        // A stream prints 5.05 as it stands, where std::to_string would give 5.050000.
        std::ostringstream when;
        when << touch.time;
        problem = "event " + std::to_string(next_) + ": no active, interactable, uncovered button is named \"" +
                  touch.button + "\" at " + when.str() + " s";
        return false;
      }
      std::tie(tapped, pixel) = *button;
    } else if (touch.onGround) {
      const engine::Camera* camera = engine::Camera::main(engine);
      // The script's second ground number is z, and the height is 0. The zero vector only fills in
      // when there is no camera, a case the next test catches first.
      const glm::vec3 seen = camera ? camera->worldToScreenPoint({touch.point.x, 0, touch.point.y}) : glm::vec3(0);
      // A point behind the camera can still project to a plausible pixel, so its depth has to be
      // checked before the pixel is used.
      if (!camera || seen.z <= camera->nearClip()) {
        problem = "event " + std::to_string(next_) + ": its \"world\" point " +
                  (camera ? "lies behind the main camera" : "has no main camera to be seen through");
        return false;
      }
      pixel = glm::vec2(seen);
    }
    switch (touch.type) {
      case ScriptedTouch::Type::Down:
        input.touchBegan(touch.finger, pixel);
        break;
      case ScriptedTouch::Type::Move:
        input.touchMoved(touch.finger, pixel);
        break;
      case ScriptedTouch::Type::Up:
        input.touchEnded(touch.finger, pixel);
        break;
      case ScriptedTouch::Type::Tap:
        // Both halves go in during the same call, at the same pixel, so the finger is up again
        // before the next event, as followsOn assumes.
        input.touchBegan(touch.finger, pixel);
        input.touchEnded(touch.finger, pixel);
        // The engine leaves clicks to its host, as the web page clicks the button under a finger.
        if (tapped) tapped->click();
        break;
    }
  }
  return true;
}

}  // namespace jamless::replay
