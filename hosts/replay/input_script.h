#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace jamless::replay {

// Input files that tools make up keep times and points in binary fractions, which print in a few digits and read
// back exactly: 1/64 s, 1/64 world unit on the ground, 1/16 pixel on the screen.
inline constexpr double kTimeUnit = 1.0 / 64;
inline constexpr float kGroundUnit = 1.0f / 64;
inline constexpr float kPixelUnit = 1.0f / 16;

// One timed change of a finger, the primary one (0) or a second one (1), or of an interface widget by name.
struct ScriptedTouch {
  enum class Type { Down, Move, Up, Tap, Text, Slide };
  double time = 0;  // level seconds from the start of play
  Type type = Type::Down;
  int finger = 0;
  // A ground point (x, z) to be seen through the main camera of its frame, or pixels of the play screen.
  bool onGround = false;
  glm::vec2 point{0};
  // The scene object's name of the widget that a tap presses (a button, at its centre, where it is in that frame),
  // that a text is typed into (a text field) or that a slide sets (a slider).
  std::string widget;
  std::string text;  // typed, and the edit finished
  float value = 0;   // slid to, kept within the slider's range
};

// Timed pointer input read from a file, so that a whole game can be played without a person.
struct InputScript {
  std::vector<ScriptedTouch> touches;
};

// The script in `text`, or nullopt with `problem` naming the event at fault ("event 3: ..."). Screen points must lie
// on a `screen` of that size; events come in time order, and each finger goes down before it moves or lifts. Besides
// the fingers' "down", "move", "up" and "tap", `{"type": "tap", "button": NAME}` presses a button, `{"type": "text",
// "field": NAME, "text": TEXT}` types TEXT into a text field and finishes the edit, and `{"type": "slide", "slider":
// NAME, "value": V}` drags a slider to V.
std::optional<InputScript> ParseInputScript(std::string_view text, glm::vec2 screen, std::string& problem);

// The script as an input file that ParseInputScript reads back to the same touches.
std::string InputScriptText(const InputScript& script);

// Hands the script's touches to the engine's input frame by frame.
class InputScriptPlayer {
 public:
  explicit InputScriptPlayer(InputScript script) : script_(std::move(script)) {}

  // Feeds every touch due by `levelTime`, the level time at the end of the frame about to run. False, with
  // `problem` set, when a ground point cannot be seen (no main camera, or the point behind it) or no active,
  // interactable and uncovered widget of the kind has the name an event asks for.
  bool feed(engine::Engine& engine, double levelTime, std::string& problem);
  // Every touch has been fed.
  bool finished() const { return next_ >= script_.touches.size(); }

 private:
  InputScript script_;
  std::size_t next_ = 0;
};

}  // namespace jamless::replay
