/*
 * Turns host calls into queued events and plays them into the button, key and touch state the game
 * reads. post() appends an event and applyPending() runs the queue from its front, stopping at the
 * first event that must wait; those behind it wait too, whichever button, key or finger they
 * concern. endFrame() clears the frame's edges, then resumes the queue. Touches reach button 0
 * through setButton(), as mouse events do.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {
bool lifted(const Touch& touch) { return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled; }
}  // namespace

void Input::pointerDown(int button, glm::vec2 position) { post({Kind::PointerDown, button, position}); }
void Input::pointerMove(glm::vec2 position) { post({Kind::PointerMove, 0, position}); }
void Input::pointerUp(int button, glm::vec2 position) { post({Kind::PointerUp, button, position}); }
// Not queued: deltas add up until endFrame() zeroes them, even while other events wait.
void Input::scroll(glm::vec2 delta) { scroll_ += delta; }

void Input::touchBegan(int fingerId, glm::vec2 position, int tapCount) {
  post({.kind = Kind::TouchBegan, .id = fingerId, .position = position, .tapCount = tapCount});
}
void Input::touchMoved(int fingerId, glm::vec2 position) { post({Kind::TouchMoved, fingerId, position}); }
void Input::touchEnded(int fingerId, glm::vec2 position) { post({Kind::TouchEnded, fingerId, position}); }
void Input::touchCanceled(int fingerId, glm::vec2 position) {
  // A cancel takes the same path as an end and differs only in the phase it leaves on the touch.
  post({.kind = Kind::TouchEnded, .id = fingerId, .position = position, .endPhase = TouchPhase::Canceled});
}

void Input::pressKey(std::string_view name) { post({.kind = Kind::KeyDown, .key = std::string(name)}); }
void Input::releaseKey(std::string_view name) { post({.kind = Kind::KeyUp, .key = std::string(name)}); }

void Input::setScreen(float width, float height) {
  constexpr float kWhole = std::numeric_limits<float>::max();
  setScreen(width, height, {0, 0, kWhole, kWhole});
}

void Input::setScreen(float width, float height, const Rect& safeArea) {
  screen_ = {std::max(1.0f, width), std::max(1.0f, height)};
  const glm::vec2 low = glm::clamp(safeArea.min(), glm::vec2(0), screen_);
  // Clamping from low rather than from zero keeps the size from going negative: an area wholly off
  // screen shrinks to zero width or height.
  const glm::vec2 high = glm::clamp(safeArea.max(), low, screen_);
  safeArea_ = {low.x, low.y, high.x - low.x, high.y - low.y};
}

void Input::endFrame() {
  for (Switch& button : buttons_) button.down = button.up = false;
  // A key no longer held has had its up edge seen by now; without an entry it reads as up through
  // keyState().
  std::erase_if(keys_, [](const auto& entry) { return !entry.second.held; });
  for (auto& [name, key] : keys_) key.down = key.up = false;
  // Lifted touches stay listed for the one frame that shows their last phase, then go.
  std::erase_if(touches_, lifted);
  for (Touch& touch : touches_) {
    touch.phase = TouchPhase::Stationary;
    touch.deltaPosition = glm::vec2(0);
  }
  scroll_ = glm::vec2(0);
  // Must come last: the edges and phases set here belong to the next frame, and the clearing above
  // would wipe them.
  applyPending();
}

const Touch* Input::touch(int index) const {
  return index >= 0 && index < touchCount() ? &touches_[static_cast<std::size_t>(index)] : nullptr;
}

void Input::post(Event event) {
  pending_.push_back(std::move(event));
  applyPending();
}

void Input::applyPending() {
  while (!pending_.empty() && apply(pending_.front())) pending_.pop_front();
}

// False when the switch already changed this frame: the change waits for the next one.
bool Input::change(Switch& state, bool pressed) {
  // Nothing to change, so the event is used up instead of waiting; a repeated press gives no
  // second down edge.
  if (state.held == pressed) return true;
  if (state.changedThisFrame()) return false;
  state.held = pressed;
  (pressed ? state.down : state.up) = true;
  return true;
}

bool Input::apply(const Event& event) {
  switch (event.kind) {
    case Kind::PointerDown:
    case Kind::PointerUp:
      return setButton(event.id, event.kind == Kind::PointerDown, event.position);
    case Kind::PointerMove:
      pointer_ = event.position;
      return true;
    case Kind::KeyDown:
    case Kind::KeyUp:
      // A release of an unknown key makes an entry that is not held, which the next endFrame()
      // removes.
      return change(keys_[event.key], event.kind == Kind::KeyDown);
    default:
      return applyTouch(event);
  }
}

bool Input::applyTouch(const Event& event) {
  Touch* touch = findTouch(event.id);
  switch (event.kind) {
    case Kind::TouchBegan: {
      if (touch) return !lifted(*touch);  // a finger lifted this frame may go down again next frame
      // True for an empty list as well. Once the pointer finger lifts, the others still down do
      // not take over; a new finger drives only after all have lifted.
      const bool drivesPointer = std::all_of(touches_.begin(), touches_.end(), lifted);
      // Tested before the touch is added, so that an event tried again next frame finds nothing
      // half done.
      if (drivesPointer && buttons_[0].changedThisFrame()) return false;
      touches_.push_back({event.id, event.position, glm::vec2(0), TouchPhase::Began, event.tapCount});
      if (drivesPointer) {
        pointerFinger_ = event.id;
        setButton(0, true, event.position);
      }
      return true;
    }
    case Kind::TouchMoved:
      if (!touch || lifted(*touch)) return true;
      touch->deltaPosition += event.position - touch->position;
      touch->position = event.position;
      // A touch that moves in its first frame stays Began, so the game does not miss the start.
      if (touch->phase == TouchPhase::Stationary) touch->phase = TouchPhase::Moved;
      if (event.id == pointerFinger_) pointer_ = event.position;
      return true;
    case Kind::TouchEnded: {
      if (!touch || lifted(*touch)) return true;
      const bool drivesPointer = event.id == pointerFinger_;
      // Waits so that Began gets a frame of its own, and so that button 0 can show the release in
      // the same frame as the touch ends.
      if (touch->phase == TouchPhase::Began || (drivesPointer && buttons_[0].changedThisFrame())) return false;
      touch->deltaPosition += event.position - touch->position;
      touch->position = event.position;
      touch->phase = event.endPhase;
      if (drivesPointer) {
        pointerFinger_ = -1;
        setButton(0, false, event.position);
      }
      return true;
    }
    default:
      return true;
  }
}

bool Input::setButton(int button, bool pressed, glm::vec2 position) {
  // Counts as handled: returning false would leave the event at the front and block the queue for
  // good.
  if (button < 0 || button >= kButtonCount) return true;
  // The pointer moves only once the change is taken, so a waiting release does not shift it early.
  if (!change(buttons_[static_cast<std::size_t>(button)], pressed)) return false;
  pointer_ = position;
  return true;
}

Touch* Input::findTouch(int fingerId) {
  // At most one entry matches, since a finger is added only when it has none. The pointer returned
  // holds until touches_ next grows or shrinks.
  auto found = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
  return found == touches_.end() ? nullptr : &*found;
}

const Input::Switch& Input::state(int button) const {
  static const Switch none;
  return button >= 0 && button < kButtonCount ? buttons_[static_cast<std::size_t>(button)] : none;
}

const Input::Switch& Input::keyState(std::string_view name) const {
  static const Switch none;
  // Looks up without inserting, so asking about a key never adds it to the map.
  auto found = keys_.find(name);
  return found == keys_.end() ? none : found->second;
}

}  // namespace engine
