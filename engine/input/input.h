#pragma once
#include <array>
#include <deque>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A screen rectangle in pixels, origin bottom-left, y up.
struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width / 2, y + height / 2}; }
  // Edges included, so a point on the border of two rectangles is in both.
  bool contains(glm::vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0};
  glm::vec2 deltaPosition{0};  // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

// Pointer, touch and key state. A host hands in what happened before each engine.advance();
// the game reads it during the frame; endFrame() turns it into what the next frame sees.
//
// Every button, key and finger shows at most one change per frame, so that a game reading
// "went down", "held", "went up" sees each of them: a tap pressed and released between two
// frames is reported as down (and held) in the first frame and up in the next. Changes that
// would be a second change in the same frame wait, in the order they came, for later frames.
//
// Touches also drive pointer button 0 and the pointer position, as a phone does: the first
// finger to go down while no other is down is the pointer until it lifts.
class Input {
 public:
  static constexpr int kButtonCount = 3;

  // ---- host side ---------------------------------------------------------------------
  void pointerDown(int button, glm::vec2 position);
  void pointerMove(glm::vec2 position);
  void pointerUp(int button, glm::vec2 position);
  void scroll(glm::vec2 delta);
  void touchBegan(int fingerId, glm::vec2 position, int tapCount = 1);
  void touchMoved(int fingerId, glm::vec2 position);
  void touchEnded(int fingerId, glm::vec2 position);
  void touchCanceled(int fingerId, glm::vec2 position);
  // Key names are compared as given: "S", "D", "Escape".
  void pressKey(std::string_view name);
  void releaseKey(std::string_view name);
  // A size below one pixel reads as one pixel; the safe area is kept inside the screen
  // (no safe area given means the whole screen).
  void setScreen(float width, float height);
  void setScreen(float width, float height, const Rect& safeArea);

  // Clears the "this frame" edges once the frame has seen them; called by the engine.
  void endFrame();

  // ---- game side ---------------------------------------------------------------------
  // Buttons outside 0 .. 2 read as never pressed.
  bool mouseButtonDown(int button) const { return state(button).down; }
  bool mouseButton(int button) const { return state(button).held; }
  bool mouseButtonUp(int button) const { return state(button).up; }
  glm::vec2 mousePosition() const { return pointer_; }
  glm::vec2 scrollDelta() const { return scroll_; }

  int touchCount() const { return static_cast<int>(touches_.size()); }
  // Touches in the order their fingers went down; an index out of range reads as none.
  const Touch* touch(int index) const;
  const std::vector<Touch>& touches() const { return touches_; }

  bool keyDown(std::string_view name) const { return keyState(name).down; }
  bool key(std::string_view name) const { return keyState(name).held; }
  bool keyUp(std::string_view name) const { return keyState(name).up; }

  float screenWidth() const { return screen_.x; }
  float screenHeight() const { return screen_.y; }
  glm::vec2 screenSize() const { return screen_; }
  const Rect& safeArea() const { return safeArea_; }

 private:
  struct Switch {
    bool held = false;
    bool down = false;
    bool up = false;
    bool changedThisFrame() const { return down || up; }
  };
  enum class Kind { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp, TouchBegan, TouchMoved, TouchEnded };
  struct Event {
    Kind kind;
    int id = 0;  // button or finger
    glm::vec2 position{0};
    std::string key{};
    int tapCount = 1;
    TouchPhase endPhase = TouchPhase::Ended;
  };

  void post(Event event);
  void applyPending();
  // False when the event has to wait for the next frame.
  bool apply(const Event& event);
  bool applyTouch(const Event& event);
  static bool change(Switch& state, bool pressed);
  bool setButton(int button, bool pressed, glm::vec2 position);
  Touch* findTouch(int fingerId);
  const Switch& state(int button) const;
  const Switch& keyState(std::string_view name) const;

  std::array<Switch, kButtonCount> buttons_{};
  glm::vec2 pointer_{0};
  glm::vec2 scroll_{0};
  std::vector<Touch> touches_;
  int pointerFinger_ = -1;  // the finger that drives the pointer, if any
  std::map<std::string, Switch, std::less<>> keys_;
  std::deque<Event> pending_;
  glm::vec2 screen_{1, 1};
  Rect safeArea_{0, 0, 1, 1};
};

}  // namespace engine
