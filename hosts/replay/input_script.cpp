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

constexpr std::array<std::pair<std::string_view, ScriptedTouch::Type>, 6> kTypes = {{
    {"down", ScriptedTouch::Type::Down},
    {"move", ScriptedTouch::Type::Move},
    {"up", ScriptedTouch::Type::Up},
    {"tap", ScriptedTouch::Type::Tap},
    {"text", ScriptedTouch::Type::Text},
    {"slide", ScriptedTouch::Type::Slide},
}};
constexpr std::array<std::string_view, 10> kKeys = {"t",      "type",  "world", "screen", "finger",
                                                    "button", "field", "text",  "slider", "value"};
// More than any field of the game takes.
constexpr std::size_t kLongestText = 100;

bool finiteNumber(const Json& value) { return value.is_number() && std::isfinite(value.get<double>()); }

// A point of two finite numbers, or nullopt.
std::optional<glm::vec2> readPoint(const Json& value) {
  if (!value.is_array() || value.size() != 2 || !finiteNumber(value[0]) || !finiteNumber(value[1])) return std::nullopt;
  return glm::vec2(value[0].get<float>(), value[1].get<float>());
}

// The rest of a "text" or "slide" event: the widget's name under `nameKey` and what it takes under `valueKey`, and
// nothing of a finger's. False with `problem` saying what is wrong.
bool readWidgetEvent(const Json& event, ScriptedTouch& touch, std::string& problem) {
  const bool typing = touch.type == ScriptedTouch::Type::Text;
  const char* nameKey = typing ? "field" : "slider";
  const char* valueKey = typing ? "text" : "value";
  const std::string kind = typing ? "\"text\"" : "\"slide\"";
  for (const auto& [key, value] : event.items()) {
    if (key != "t" && key != "type" && key != nameKey && key != valueKey) {
      problem = "has \"" + key + "\", which a " + kind + " event may not have";
      return false;
    }
  }
  if (!event.contains(nameKey) || !event[nameKey].is_string() || event[nameKey].get<std::string>().empty()) {
    problem = "needs \"" + std::string(nameKey) + "\", the name of a " + (typing ? "text field" : "slider");
    return false;
  }
  touch.widget = event[nameKey].get<std::string>();
  const Json* given = event.contains(valueKey) ? &event[valueKey] : nullptr;
  if (typing) {
    if (!given || !given->is_string() || given->get<std::string>().size() > kLongestText) {
      problem = "needs \"text\", a string of at most " + std::to_string(kLongestText) + " characters";
      return false;
    }
    touch.text = given->get<std::string>();
  } else {
    if (!given || !finiteNumber(*given)) {
      problem = "needs \"value\", a number";
      return false;
    }
    // Far past any slider's end, yet a float.
    touch.value = static_cast<float>(std::clamp(given->get<double>(), -1e30, 1e30));
  }
  return true;
}

// One event, or nullopt with `problem` saying what is wrong with it.
std::optional<ScriptedTouch> readTouch(const Json& event, glm::vec2 screen, std::string& problem) {
  if (!event.is_object()) {
    problem = "is not an object";
    return std::nullopt;
  }
  for (const auto& [key, value] : event.items()) {
    if (std::find(kKeys.begin(), kKeys.end(), key) == kKeys.end()) {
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
  const auto type = std::find_if(kTypes.begin(), kTypes.end(), [&](const auto& named) {
    return event.contains("type") && event["type"].is_string() && event["type"].get<std::string>() == named.first;
  });
  if (type == kTypes.end()) {
    problem = "needs \"type\", one of \"down\", \"move\", \"up\", \"tap\", \"text\" or \"slide\"";
    return std::nullopt;
  }
  touch.type = type->second;
  if (touch.type == ScriptedTouch::Type::Text || touch.type == ScriptedTouch::Type::Slide) {
    if (!readWidgetEvent(event, touch, problem)) return std::nullopt;
    return touch;
  }
  for (const char* key : {"field", "text", "slider", "value"}) {
    if (event.contains(key)) {
      problem = "has \"" + std::string(key) + "\", which only a \"text\" or \"slide\" event may have";
      return std::nullopt;
    }
  }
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
    if (!button.is_string() || button.get<std::string>().empty()) {
      problem = "has \"button\" other than a button's name";
      return std::nullopt;
    }
    touch.widget = button.get<std::string>();
    return touch;
  }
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
  if (!touch.onGround && !engine::Rect{0, 0, screen.x, screen.y}.contains(*point)) {
    problem = "has a \"screen\" point off the " + std::to_string(static_cast<int>(screen.x)) + "x" +
              std::to_string(static_cast<int>(screen.y)) + " screen";
    return std::nullopt;
  }
  touch.point = *point;
  return touch;
}

// Whether `touch` follows from the fingers' state so far; updates it. Text and slide events move no finger.
bool followsOn(const ScriptedTouch& touch, std::array<bool, kFingers>& fingerDown, std::string& problem) {
  if (touch.type == ScriptedTouch::Type::Text || touch.type == ScriptedTouch::Type::Slide) return true;
  bool& down = fingerDown[static_cast<std::size_t>(touch.finger)];
  const bool wantsDown = touch.type != ScriptedTouch::Type::Down && touch.type != ScriptedTouch::Type::Tap;
  if (down != wantsDown) {
    problem = down ? "puts down a finger that is already down" : "moves or lifts a finger that is not down";
    return false;
  }
  down = touch.type == ScriptedTouch::Type::Down || touch.type == ScriptedTouch::Type::Move;
  return true;
}

// The first usable widget of type W named `name` that a finger at the centre of its rectangle touches (the graphic
// found there, if any, is the widget's own or one of its children's), with that centre.
template <class W>
std::optional<std::pair<W*, glm::vec2>> reachableWidget(engine::Engine& engine, const std::string& name) {
  for (W* widget : engine.findAll<W>()) {
    if (!widget->usable() || widget->gameObject().name() != name) continue;
    const auto* rect = widget->gameObject().template getComponent<engine::RectTransform>();
    if (!rect) continue;
    const glm::vec2 centre = rect->screenRect(engine).center();
    const engine::Graphic* touched = engine::widgetAt(engine, centre);
    if (!touched || touched->transform().isChildOf(widget->transform())) return std::pair{widget, centre};
  }
  return std::nullopt;
}

// "event 3: no active, interactable, uncovered slider is named "X" at 2.5 s".
std::string unreachable(std::size_t index, const char* kind, const ScriptedTouch& touch) {
  std::ostringstream when;
  when << touch.time;
  return "event " + std::to_string(index) + ": no active, interactable, uncovered " + kind + " is named \"" +
         touch.widget + "\" at " + when.str() + " s";
}

// Hands the widget of type W that event `index` names to `use`; false, with `problem` set, when none is reachable.
template <class W, class Use>
bool useWidget(engine::Engine& engine, std::size_t index, const ScriptedTouch& touch, const char* kind,
               std::string& problem, Use use) {
  const auto widget = reachableWidget<W>(engine, touch.widget);
  if (!widget) {
    problem = unreachable(index, kind, touch);
    return false;
  }
  use(*widget->first);
  return true;
}

// Types a text event's text into its field and finishes the edit, as the web page does when the player leaves the
// field, or drags a slide event's slider to its value; false, with `problem` set, when the widget is not reachable.
bool setWidget(engine::Engine& engine, std::size_t index, const ScriptedTouch& touch, std::string& problem) {
  if (touch.type == ScriptedTouch::Type::Text) {
    return useWidget<engine::TextInput>(engine, index, touch, "text field", problem, [&](engine::TextInput& field) {
      field.setText(touch.text);
      field.endEdit();
    });
  }
  return useWidget<engine::Slider>(engine, index, touch, "slider", problem,
                                   [&](engine::Slider& slider) { slider.setValue(touch.value); });
}

}  // namespace

std::optional<InputScript> ParseInputScript(std::string_view text, glm::vec2 screen, std::string& problem) {
  std::string limit;
  const Json root = engine::parseJsonInput<Json>(text, limit);
  if (root.is_discarded()) {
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
    if (touch && !script.touches.empty() && touch->time < script.touches.back().time)
      fault = "comes before the event ahead of it (events are in time order)";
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
  Json events = Json::array();
  for (const ScriptedTouch& touch : script.touches) {
    const auto type = std::find_if(kTypes.begin(), kTypes.end(), [&](const auto& named) { return named.second == touch.type; });
    Json event = {{"t", touch.time}, {"type", std::string(type->first)}};
    if (touch.type == ScriptedTouch::Type::Text) {
      event["field"] = touch.widget;
      event["text"] = touch.text;
    } else if (touch.type == ScriptedTouch::Type::Slide) {
      event["slider"] = touch.widget;
      event["value"] = touch.value;
    } else if (!touch.widget.empty()) {
      event["button"] = touch.widget;
    } else {
      if (touch.finger != 0) event["finger"] = touch.finger;
      event[touch.onGround ? "world" : "screen"] = {touch.point.x, touch.point.y};
    }
    events.push_back(std::move(event));
  }
  return Json{{"events", std::move(events)}}.dump();
}

bool InputScriptPlayer::feed(engine::Engine& engine, double levelTime, std::string& problem) {
  engine::Input& input = engine.input();
  for (; next_ < script_.touches.size() && script_.touches[next_].time <= levelTime + kTimeTolerance; ++next_) {
    const ScriptedTouch& touch = script_.touches[next_];
    if (touch.type == ScriptedTouch::Type::Text || touch.type == ScriptedTouch::Type::Slide) {
      if (!setWidget(engine, next_, touch, problem)) return false;
      continue;
    }
    glm::vec2 pixel = touch.point;
    engine::Button* tapped = nullptr;
    if (!touch.widget.empty()) {
      const auto button = reachableWidget<engine::Button>(engine, touch.widget);
      if (!button) {
        problem = unreachable(next_, "button", touch);
        return false;
      }
      std::tie(tapped, pixel) = *button;
    } else if (touch.onGround) {
      const engine::Camera* camera = engine::Camera::main(engine);
      const glm::vec3 seen = camera ? camera->worldToScreenPoint({touch.point.x, 0, touch.point.y}) : glm::vec3(0);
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
        input.touchBegan(touch.finger, pixel);
        input.touchEnded(touch.finger, pixel);
        // The engine leaves clicks to its host, as the web page clicks the button under a finger.
        if (tapped) tapped->click();
        break;
      case ScriptedTouch::Type::Text:
      case ScriptedTouch::Type::Slide:
        break;  // set above, with no finger
    }
  }
  return true;
}

}  // namespace jamless::replay
