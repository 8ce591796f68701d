#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace jamless::cli {

// One timed change of a finger: the primary one (0) or a second one (1).
struct ScriptedTouch {
  enum class Type { Down, Move, Up, Tap };
  double time = 0;  // level seconds from the start of play
  Type type = Type::Down;
  int finger = 0;
  // A ground point (x, z) to be seen through the main camera of its frame, or pixels of the play screen.
  bool onGround = false;
  glm::vec2 point{0};
  // A tap on the centre of the interface button whose scene object has this name, where it is in that frame.
  std::string button;
};

// Timed pointer input read from a file, so that a whole game can be played without a person.
struct InputScript {
  std::vector<ScriptedTouch> touches;
};

// The script in `text`, or nullopt with `problem` naming the event at fault ("event 3: ..."). Screen points must lie
// on a `screen` of that size; events come in time order, and each finger goes down before it moves or lifts.
std::optional<InputScript> ParseInputScript(std::string_view text, glm::vec2 screen, std::string& problem);

// Hands the script's touches to the engine's input frame by frame.
class InputScriptPlayer {
 public:
  explicit InputScriptPlayer(InputScript script) : script_(std::move(script)) {}

  // Feeds every touch due by `levelTime`, the level time at the end of the frame about to run. False, with
  // `problem` set, when a ground point cannot be seen (no main camera, or the point behind it) or no active,
  // interactable button has the name a tap asks for.
  bool feed(engine::Engine& engine, double levelTime, std::string& problem);
  // Every touch has been fed.
  bool finished() const { return next_ >= script_.touches.size(); }

 private:
  InputScript script_;
  std::size_t next_ = 0;
};

}  // namespace jamless::cli
