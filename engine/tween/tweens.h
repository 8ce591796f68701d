#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class Engine;
class Transform;

enum class Ease { Linear, OutQuart, InOutBack };
// Restart begins every loop from the start; Yoyo runs every other loop backwards.
enum class LoopType { Restart, Yoyo };

namespace detail {
class Motion;
struct TweenState;
}  // namespace detail

// A handle on a running tween; once the tween has completed or been killed, every call
// does nothing and isActive() reads false. Setters chain and take effect at once.
class Tween {
 public:
  Tween() = default;

  Tween& setDelay(float seconds);
  Tween& setEase(Ease ease);
  // A count of −1 loops forever. A delay runs before the first loop only.
  Tween& setLoops(int count, LoopType type = LoopType::Restart);
  // Real time ignores the global time scale.
  Tween& setRealTime(bool realTime = true);
  // The tween also ends, silently, when `owner` is destroyed: for callbacks that use it.
  Tween& setLink(const Object& owner);
  // Runs once the last loop has ended (never for endless loops), or on kill(true).
  Tween& onComplete(std::function<void()> action);
  // Path tweens: called with i each time the tween starts the leg towards waypoint i.
  Tween& onWaypointChange(std::function<void(int)> action);

  // Stops the tween; with `complete`, it first jumps to its end and runs onComplete.
  void kill(bool complete = false);
  // Puts the target back as it was when the tween began, and pauses; play() starts over.
  void rewind();
  void pause();
  void play();
  bool isActive() const;
  bool isPlaying() const;

 private:
  friend class Tweens;
  explicit Tween(std::weak_ptr<detail::TweenState> state) : state_(std::move(state)) {}
  std::weak_ptr<detail::TweenState> state_;
};

// Tweens of transforms and values, advanced by the frame loop after routines, in the
// order they were made. A tween begins with the frame after the one it was made in, and
// takes its target's start values then (after its delay). A tween whose target is
// destroyed ends silently. Durations of 0 or less complete at once.
class Tweens {
 public:
  explicit Tweens(Engine& engine);
  ~Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  Tween move(Ref<Transform> target, const glm::vec3& worldPosition, float duration);
  Tween moveLocal(Ref<Transform> target, const glm::vec3& localPosition, float duration);
  Tween scale(Ref<Transform> target, const glm::vec3& localScale, float duration);
  // A decaying oscillation that ends where it began: it first swings by `punch`, then
  // back, `vibrato` times a second; `elasticity` (0 … 1) sizes the swings behind the start.
  Tween punchPosition(Ref<Transform> target, const glm::vec3& punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f);
  Tween punchScale(Ref<Transform> target, const glm::vec3& punch, float duration, int vibrato = 10,
                   float elasticity = 1.0f);
  // Random offsets up to `strength` per axis, `vibrato` a second, each turned from the
  // reverse of the last by at most `randomness` degrees; ends where it began.
  Tween shakePosition(Ref<Transform> target, float duration, const glm::vec3& strength, int vibrato = 10,
                      float randomness = 90.0f, bool fadeOut = true);
  Tween shakeScale(Ref<Transform> target, float duration, const glm::vec3& strength, int vibrato = 10,
                   float randomness = 90.0f, bool fadeOut = true);
  // From the target's world position through the waypoints in straight legs, at an even speed.
  Tween path(Ref<Transform> target, std::vector<glm::vec3> waypoints, float duration);
  Tween delayedCall(float seconds, std::function<void()> action);
  Tween value(float from, float to, float duration, std::function<void(float)> setter);

  // Rewinds every running tween of `target` (see Tween::rewind).
  void rewind(const Transform& target);
  // Running tweens, paused ones included.
  int count() const;

  void advance(float scaledDelta, float realDelta);

 private:
  Tween start(Ref<Transform> target, std::unique_ptr<detail::Motion> motion, float duration);

  Engine& engine_;
  std::vector<std::shared_ptr<detail::TweenState>> tweens_;
};

}  // namespace engine
