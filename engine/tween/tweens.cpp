/*
 * Runs timed changes of transforms and values. The methods of Tweens pair a Motion, which knows
 * what to do at a given progress, with a TweenState, which keeps time, loops and callbacks. Once a
 * frame advance() steps the states in creation order: step() takes off the delay, lets the motion
 * record its start values, finds the loop and the time within it, and show() eases that time and
 * applies it. The list in Tweens owns the states, while Tween handles hold weak references, so a
 * handle may outlive its tween. User callbacks run in the middle of this and may start, kill or
 * rewind tweens, which is why several steps below depend on their order.
 */
#include "engine/tween/tweens.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/engine.h"
#include "engine/core/invariant.h"
#include "engine/core/maths.h"
#include "engine/core/transform.h"
#include "engine/services/random.h"

namespace engine {
namespace detail {

// What a tween does over one loop, given its eased progress (0 at the start, 1 at the end).
class Motion {
 public:
  // States delete their motion through a pointer to this base, so the destructor must be virtual.
  virtual ~Motion() = default;
  // Where this is true, a vanished target ends the tween; see TweenState::lost().
  virtual bool needsTarget() const { return true; }
  // Takes the start values, when the tween begins.
  virtual void begin(Transform& /*target*/) {}
  // The target is null for motions that need none. Progress may leave 0 to 1 when the easing
  // overshoots, so implementations must cope with values outside that range.
  virtual void apply(Transform* target, float progress) = 0;
  // Path motions: the number of legs, and the leg under a progress.
  virtual int legs() const { return 0; }
  virtual int legAt(float /*progress*/) const { return 0; }
};

struct TweenState {
  Ref<Transform> target;
  std::unique_ptr<Motion> motion;  // none for a delayed call
  RefBase link;
  // Tells a tween that was never linked from one whose linked object is gone; the empty link alone
  // would look the same in both cases.
  bool linked = false;
  float duration = 0.0f;
  float delay = 0.0f;
  Ease ease = Ease::Linear;
  int loops = 1;  // negative: endless
  LoopType loopType = LoopType::Restart;
  bool realTime = false;
  std::function<void()> onComplete;
  std::function<void(int)> onWaypointChange;

  // The first frame number in which advance() may step this tween.
  std::int64_t firstFrame = 0;
  double elapsed = 0.0;  // seconds run, the delay included
  // Start values have been taken. rewind() clears it so that they are taken afresh.
  bool started = false;
  bool paused = false;
  bool ended = false;
  // Starts at -1 so that entering leg 0 already counts as a new leg.
  std::int64_t legsBegun = -1;  // legs started so far, counted across loops, minus one

  // A delayed call has no motion, so its null target does not count as lost.
  bool lost() const { return (motion && motion->needsTarget() && !target) || (linked && !link.object()); }
  void step(float delta);
  void begin();
  void show(std::int64_t loop, float time);
  void reportLegs(std::int64_t loop, float progress);
  void finish(bool complete);
  void rewind();
};

}  // namespace detail

namespace {

using detail::Motion;

// Maps 0 to 0 and 1 to 1. OutQuart is fast first: 0.5 gives 0.9375. InOutBack leaves the range on
// both sides: 0.25 gives about -0.1 and 0.75 about 1.1.
float applyEase(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::OutQuart:
      return 1.0f - maths::pow(1.0f - t, 4.0f);
    case Ease::InOutBack: {
      constexpr float s = 1.70158f * 1.525f;
      const float u = 2.0f * t;
      if (u < 1.0f) return 0.5f * u * u * ((s + 1.0f) * u - s);
      const float v = u - 2.0f;
      return 0.5f * (v * v * ((s + 1.0f) * v + s) + 2.0f);
    }
  }
  // Reached only by a value outside the enumerators; it then acts as linear.
  return t;
}

enum class Channel { Position, LocalPosition, LocalScale };

glm::vec3 read(const Transform& target, Channel channel) {
  switch (channel) {
    case Channel::Position:
      return target.position();
    case Channel::LocalPosition:
      return target.localPosition();
    case Channel::LocalScale:
      return target.localScale();
  }
  return {};
}

void write(Transform& target, Channel channel, const glm::vec3& value) {
  switch (channel) {
    case Channel::Position:
      target.setPosition(value);
      break;
    case Channel::LocalPosition:
      target.setLocalPosition(value);
      break;
    case Channel::LocalScale:
      target.setLocalScale(value);
      break;
  }
}

// A vector property of the target, moved relative to its value at the start.
class ChannelMotion : public Motion {
 public:
  explicit ChannelMotion(Channel channel) : channel_(channel) {}
  // Read when the tween begins, not when it is made, so movement during the delay is included.
  void begin(Transform& target) override { start_ = read(target, channel_); }
  void apply(Transform* target, float progress) override { write(*target, channel_, at(start_, progress)); }

 private:
  virtual glm::vec3 at(const glm::vec3& start, float progress) const = 0;
  Channel channel_;
  glm::vec3 start_{0.0f};
};

class ToMotion final : public ChannelMotion {
 public:
  ToMotion(Channel channel, const glm::vec3& end) : ChannelMotion(channel), end_(end) {}

 private:
  // Not clamped, so an overshooting ease runs past the end: from 2 to 10, a progress of 1.1 gives
  // 10.8.
  glm::vec3 at(const glm::vec3& start, float progress) const override { return start + (end_ - start) * progress; }
  glm::vec3 end_;
};

// Swings that shrink to nothing by the end; the swings behind the start are scaled by the elasticity.
class PunchMotion final : public ChannelMotion {
 public:
  PunchMotion(Channel channel, const glm::vec3& punch, int cycles, float elasticity)
      : ChannelMotion(channel), punch_(punch), cycles_(cycles), elasticity_(elasticity) {}

 private:
  // A sine wave under a straight line falling to 0. With 2 cycles, progress 0.125 is the first
  // peak at 0.875 of the punch, and 0.375 is the first swing back at 0.625 times the elasticity.
  // At progress 1 the falling factor is 0, so the target ends at its start value whatever the
  // sine's rounding.
  glm::vec3 at(const glm::vec3& start, float progress) const override {
    float swing = maths::sin(glm::two_pi<float>() * static_cast<float>(cycles_) * progress);
    if (swing < 0.0f) swing *= elasticity_;
    return start + punch_ * ((1.0f - progress) * swing);
  }
  glm::vec3 punch_;
  int cycles_;
  float elasticity_;
};

// Straight legs from the start through each offset and back to the start, all legs equally long in time.
class OffsetsMotion final : public ChannelMotion {
 public:
  OffsetsMotion(Channel channel, std::vector<glm::vec3> offsets)
      : ChannelMotion(channel), offsets_(std::move(offsets)) {}

 private:
  glm::vec3 at(const glm::vec3& start, float progress) const override {
    const auto legs = static_cast<int>(offsets_.size()) + 1;
    // Three offsets make 4 legs: progress 0.6 gives x = 2.4, which is 0.4 of the way from the
    // second offset to the third. The clamp keeps an overshooting ease from indexing outside the
    // offsets.
    const float x = std::clamp(progress, 0.0f, 1.0f) * static_cast<float>(legs);
    // At progress 1, x equals the number of legs; the minimum keeps the last leg, whose end is the
    // start value again.
    const int leg = std::min(static_cast<int>(x), legs - 1);
    const glm::vec3 from = leg == 0 ? glm::vec3(0.0f) : offsets_[static_cast<std::size_t>(leg) - 1];
    const glm::vec3 to = leg == legs - 1 ? glm::vec3(0.0f) : offsets_[static_cast<std::size_t>(leg)];
    return start + glm::mix(from, to, x - static_cast<float>(leg));
  }
  std::vector<glm::vec3> offsets_;
};

// World position along straight legs from the start through the waypoints, at an even speed.
class PathMotion final : public Motion {
 public:
  explicit PathMotion(std::vector<glm::vec3> waypoints) : waypoints_(std::move(waypoints)) {}

  void begin(Transform& target) override {
    // Both lists are rebuilt from nothing, because begin() runs again after a rewind, perhaps from
    // another position.
    nodes_.assign(1, target.position());
    nodes_.insert(nodes_.end(), waypoints_.begin(), waypoints_.end());
    reach_.clear();
    float travelled = 0.0f;
    for (std::size_t i = 1; i < nodes_.size(); ++i)
      reach_.push_back(travelled += glm::distance(nodes_[i - 1], nodes_[i]));
  }
  int legs() const override { return static_cast<int>(waypoints_.size()); }
  // Finds the first leg whose end lies beyond the distance covered. With legs of length 3 and 1,
  // reach_ is {3, 4}: progress 0.5 is distance 2 on leg 0, while 0.75 is distance 3, and that
  // corner already belongs to leg 1. At progress 1 the search runs off the end, and the minimum
  // brings it back to the last leg.
  int legAt(float progress) const override {
    if (reach_.empty()) return 0;
    // With every waypoint at the start there is no distance to search by, so the legs share the
    // progress evenly.
    if (reach_.back() <= 0.0f) return std::clamp(static_cast<int>(progress * legs()), 0, legs() - 1);
    const auto after = std::upper_bound(reach_.begin(), reach_.end(), progress * reach_.back());
    return std::min(static_cast<int>(after - reach_.begin()), legs() - 1);
  }
  void apply(Transform* target, float progress) override {
    // A path without waypoints leaves the target where it is.
    if (reach_.empty()) return;
    const auto leg = static_cast<std::size_t>(legAt(progress));
    const float legStart = leg == 0 ? 0.0f : reach_[leg - 1];
    const float legLength = reach_[leg] - legStart;
    // The check avoids dividing by a zero-long leg. The share may leave 0 to 1: with reach_ {3,
    // 4}, progress 1.1 is distance 4.4, so the target goes 1.4 lengths along the last leg, past
    // its waypoint.
    const float along = legLength > 0.0f ? (progress * reach_.back() - legStart) / legLength : 1.0f;
    target->setPosition(glm::mix(nodes_[leg], nodes_[leg + 1], along));
  }

 private:
  std::vector<glm::vec3> waypoints_;
  std::vector<glm::vec3> nodes_;  // the start, then the waypoints
  std::vector<float> reach_;      // path length to the end of each leg
};

class ValueMotion final : public Motion {
 public:
  ValueMotion(float from, float to, std::function<void(float)> setter)
      : from_(from), to_(to), setter_(std::move(setter)) {}
  bool needsTarget() const override { return false; }
  void apply(Transform*, float progress) override {
    if (setter_) setter_(from_ + (to_ - from_) * progress);
  }

 private:
  float from_;
  float to_;
  std::function<void(float)> setter_;
};

// Rounds to whole repeats, at least one: 0.25 s at 10 a second is 2.5 and becomes 3. Callers pass
// the raw duration, and with 0.0f as the first argument of the inner max a NaN also becomes 0.
int repeatsIn(float duration, int perSecond) {
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(perSecond) * std::max(0.0f, duration))));
}

glm::vec3 randomDirection(Random& random) {
  // Separate statements fix the order of the three draws; as constructor arguments their order
  // would be up to the compiler, and so would the result for a given random sequence.
  const float x = random.range(-1.0f, 1.0f);
  const float y = random.range(-1.0f, 1.0f);
  const float z = random.range(-1.0f, 1.0f);
  const glm::vec3 v(x, y, z);
  // A vector close to zero cannot be normalized, so a fixed direction replaces it.
  return glm::dot(v, v) > 1e-8f ? glm::normalize(v) : glm::vec3(1, 0, 0);
}

// Each shake turns from the reverse of the last by up to `randomness` degrees, and fades if asked.
std::vector<glm::vec3> shakeOffsets(Random& random, int count, const glm::vec3& strength, float randomness,
                                    bool fadeOut) {
  std::vector<glm::vec3> offsets;
  glm::vec3 direction = randomDirection(random);
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      const glm::vec3 reverse = -direction;
      glm::vec3 axis = glm::cross(reverse, randomDirection(random));
      // The random direction may be almost parallel to `reverse`, which leaves no usable axis. The
      // y axis replaces it, or the x axis when `reverse` itself points nearly along y.
      if (glm::dot(axis, axis) < 1e-8f)
        axis = glm::cross(reverse, std::abs(reverse.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0));
      const float degrees = random.range(-randomness, randomness);
      // The axis is perpendicular to `reverse`, so the direction turns by the full angle drawn.
      direction = maths::angleAxis(glm::radians(degrees), glm::normalize(axis)) * reverse;
    }
    // Four fading offsets get 1, 0.75, 0.5 and 0.25. None is zero, since the last leg of
    // OffsetsMotion makes the return to the start.
    const float fade = fadeOut ? static_cast<float>(count - i) / static_cast<float>(count) : 1.0f;
    // Strength and fade go into the stored offset only; `direction` keeps unit length for the next
    // turn.
    offsets.push_back(strength * direction * fade);
  }
  return offsets;
}

}  // namespace

// ---- the state of one tween --------------------------------------------------------

namespace detail {

void TweenState::step(float delta) {
  elapsed += delta;
  const double active = elapsed - delay;
  // Nothing begins during the delay, so start values are read after it.
  if (active < 0.0) return;
  begin();
  // The duration is tested before the divisions below, so a tween of no length finishes at once
  // even if it is endless.
  if (duration <= 0.0f || (loops >= 0 && active >= static_cast<double>(duration) * loops)) {
    finish(true);
    return;
  }
  // With a duration of 2, an active time of 5 is loop 2 at time 0.5. A long frame may skip whole
  // loops.
  const auto loop = static_cast<std::int64_t>(active / duration);
  ENGINE_INVARIANT(loops < 0 || loop < loops, "loop " << loop << " of " << loops << " shown after " << active
                                                      << " s of " << duration << " s each");
  show(loop, static_cast<float>((active - static_cast<double>(loop) * duration) / duration));
}

// Both step() and finish() call this, and only the first call after creation or a rewind has an
// effect.
void TweenState::begin() {
  if (started) return;
  started = true;
  if (motion && target) motion->begin(*target);
}

void TweenState::show(std::int64_t loop, float time) {
  const bool forward = loopType == LoopType::Restart || loop % 2 == 0;
  // Time is reversed before easing, so a backward loop retraces the forward curve: time 0.25 shows
  // the eased value of 0.75.
  const float progress = applyEase(ease, forward ? time : 1.0f - time);
  if (motion) motion->apply(target.get(), progress);
  // Reported after the motion is applied, so a waypoint callback finds the target already moved.
  reportLegs(loop, progress);
}

void TweenState::reportLegs(std::int64_t loop, float progress) {
  const int legs = motion ? motion->legs() : 0;
  if (!onWaypointChange || legs == 0) return;
  // Turns a count across loops back into a waypoint index. With 3 legs and Yoyo, count 3 is the
  // first leg of the backward loop and gives index 2.
  const auto legOf = [&](std::int64_t count) {
    const auto inLoop = static_cast<int>(count % legs);
    const bool forward = loopType == LoopType::Restart || (count / legs) % 2 == 0;
    return forward ? inLoop : legs - 1 - inLoop;
  };
  const bool forward = loopType == LoopType::Restart || loop % 2 == 0;
  const int leg = motion->legAt(progress);
  const std::int64_t reached = loop * legs + (forward ? leg : legs - 1 - leg);
  // An easing that overshoots may step back a leg; that leg is reported alone.
  const std::int64_t from = reached > legsBegun ? std::max(legsBegun + 1, reached - legs + 1) : reached;
  // `from` covers the legs passed since the last report, but at most one loop's worth: with 3
  // legs, going from count 0 to 7 starts at 5.
  if (reached == legsBegun) return;
  // Stored before the callbacks run, so that if one of them rewinds the tween, its reset to -1
  // stays in place.
  legsBegun = reached;
  const auto report = onWaypointChange;  // the callback may replace itself
  // A callback may kill the tween; the check on `ended` then stops the remaining reports.
  for (std::int64_t count = from; count <= reached && !ended; ++count) report(legOf(count));
}

void TweenState::finish(bool complete) {
  if (ended) return;
  // Set before any callback runs, so a kill() from inside onComplete finds the tween ended and
  // does nothing.
  ended = true;
  if (!complete || lost()) return;
  // kill(true) may come during the delay or before the first frame. The end is worked out from the
  // start values, so they must be taken first.
  begin();
  // The final loop decides the resting place: Yoyo with 2 loops ends on a backward loop, back at
  // the start. An endless tween jumps to the end of its first loop.
  show(loops > 0 ? loops - 1 : 0, 1.0f);
  // Moved into a local, so the callback and what it captured are released once it has run.
  if (const auto done = std::move(onComplete)) done();
}

void TweenState::rewind() {
  if (ended) return;
  // A tween that has not begun has changed nothing, so there is nothing to put back.
  if (started && !lost()) {
    if (motion) motion->apply(target.get(), applyEase(ease, 0.0f));
  }
  // Time zero lies before the delay, so play() waits through the delay again and then takes new
  // start values.
  elapsed = 0.0;
  started = false;
  paused = true;
  legsBegun = -1;
}

}  // namespace detail

// ---- handles ------------------------------------------------------------------------

namespace {
// Runs `change` on the live state behind a handle, if there is one.
template <class Change>
void withState(const std::weak_ptr<detail::TweenState>& handle, Change change) {
  // The locked pointer keeps the state alive while `change` runs. Ended states may still be in the
  // list until advance() drops them, hence the second test.
  if (const auto state = handle.lock(); state && !state->ended) change(*state);
}
}  // namespace

Tween& Tween::setDelay(float seconds) {
  // Negative values become 0, and so does NaN, because 0.0f is the first argument.
  withState(state_, [&](detail::TweenState& s) { s.delay = std::max(0.0f, seconds); });
  return *this;
}
Tween& Tween::setEase(Ease ease) {
  withState(state_, [&](detail::TweenState& s) { s.ease = ease; });
  return *this;
}
Tween& Tween::setLoops(int count, LoopType type) {
  withState(state_, [&](detail::TweenState& s) {
    // Any negative count means endless, and 0 is raised to 1.
    s.loops = count < 0 ? -1 : std::max(1, count);
    s.loopType = type;
  });
  return *this;
}
Tween& Tween::setRealTime(bool realTime) {
  withState(state_, [&](detail::TweenState& s) { s.realTime = realTime; });
  return *this;
}
Tween& Tween::setLink(const Object& owner) {
  withState(state_, [&](detail::TweenState& s) {
    s.link = RefBase(&owner);
    s.linked = true;
  });
  return *this;
}
Tween& Tween::onComplete(std::function<void()> action) {
  withState(state_, [&](detail::TweenState& s) { s.onComplete = std::move(action); });
  return *this;
}
Tween& Tween::onWaypointChange(std::function<void(int)> action) {
  withState(state_, [&](detail::TweenState& s) { s.onWaypointChange = std::move(action); });
  return *this;
}

void Tween::kill(bool complete) {
  // With `complete`, the jump to the end and onComplete happen inside this call, not in the next
  // frame.
  withState(state_, [&](detail::TweenState& s) { s.finish(complete); });
}
void Tween::rewind() {
  withState(state_, [](detail::TweenState& s) { s.rewind(); });
}
void Tween::pause() {
  withState(state_, [](detail::TweenState& s) { s.paused = true; });
}
void Tween::play() {
  withState(state_, [](detail::TweenState& s) { s.paused = false; });
}
bool Tween::isActive() const {
  const auto state = state_.lock();
  // A lost tween reads as inactive at once, even before advance() has removed it.
  return state && !state->ended && !state->lost();
}
// The second lock is used without a null check, so isActive() must come first.
bool Tween::isPlaying() const { return isActive() && !state_.lock()->paused; }

// ---- the tween runner -----------------------------------------------------------------

Tweens::Tweens(Engine& engine) : engine_(engine) {}
Tweens::~Tweens() = default;

Tween Tweens::start(Ref<Transform> target, std::unique_ptr<detail::Motion> motion, float duration) {
  auto state = std::make_shared<detail::TweenState>();
  state->target = std::move(target);
  state->motion = std::move(motion);
  // Comparisons with NaN are false, so it would slip past the test for a finished tween in step()
  // and reach the conversion to a loop number.
  state->duration = std::isnan(duration) ? 0.0f : duration;
  state->firstFrame = engine_.time().frameCount() + 1;
  tweens_.push_back(state);
  return Tween(state);
}

Tween Tweens::move(Ref<Transform> target, const glm::vec3& worldPosition, float duration) {
  return start(std::move(target), std::make_unique<ToMotion>(Channel::Position, worldPosition), duration);
}
Tween Tweens::moveLocal(Ref<Transform> target, const glm::vec3& localPosition, float duration) {
  return start(std::move(target), std::make_unique<ToMotion>(Channel::LocalPosition, localPosition), duration);
}
Tween Tweens::scale(Ref<Transform> target, const glm::vec3& localScale, float duration) {
  return start(std::move(target), std::make_unique<ToMotion>(Channel::LocalScale, localScale), duration);
}

Tween Tweens::punchPosition(Ref<Transform> target, const glm::vec3& punch, float duration, int vibrato,
                            float elasticity) {
  // The rate becomes whole cycles over the duration: 0.5 s at 10 a second swings 5 times.
  // Elasticity 0 removes the swings behind the start.
  return start(std::move(target),
               std::make_unique<PunchMotion>(Channel::Position, punch, repeatsIn(duration, vibrato),
                                             std::clamp(elasticity, 0.0f, 1.0f)),
               duration);
}
Tween Tweens::punchScale(Ref<Transform> target, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
  return start(std::move(target),
               std::make_unique<PunchMotion>(Channel::LocalScale, punch, repeatsIn(duration, vibrato),
                                             std::clamp(elasticity, 0.0f, 1.0f)),
               duration);
}

Tween Tweens::shakePosition(Ref<Transform> target, float duration, const glm::vec3& strength, int vibrato,
                            float randomness, bool fadeOut) {
  // Offsets are drawn now, not when the tween begins, so rewinding and playing again repeats the
  // same shake. Half a second at 10 a second gives 5 offsets and 6 legs.
  auto offsets = shakeOffsets(engine_.random(), repeatsIn(duration, vibrato), strength, randomness, fadeOut);
  return start(std::move(target), std::make_unique<OffsetsMotion>(Channel::Position, std::move(offsets)), duration);
}
Tween Tweens::shakeScale(Ref<Transform> target, float duration, const glm::vec3& strength, int vibrato,
                         float randomness, bool fadeOut) {
  auto offsets = shakeOffsets(engine_.random(), repeatsIn(duration, vibrato), strength, randomness, fadeOut);
  return start(std::move(target), std::make_unique<OffsetsMotion>(Channel::LocalScale, std::move(offsets)), duration);
}

Tween Tweens::path(Ref<Transform> target, std::vector<glm::vec3> waypoints, float duration) {
  return start(std::move(target), std::make_unique<PathMotion>(std::move(waypoints)), duration);
}

Tween Tweens::delayedCall(float seconds, std::function<void()> action) {
  // The wait is the tween's duration, not its delay, and the action is its onComplete. Even with 0
  // seconds it runs in a later advance(), not inside this call.
  return start(nullptr, nullptr, seconds).onComplete(std::move(action));
}

Tween Tweens::value(float from, float to, float duration, std::function<void(float)> setter) {
  // There is no target whose destruction could end this tween; setLink() ties it to an object the
  // setter uses.
  return start(nullptr, std::make_unique<ValueMotion>(from, to, std::move(setter)), duration);
}

void Tweens::rewind(const Transform& target) {
  // Iterates over a copy, which holds its own references, so a change to the list during a rewind
  // cannot upset the loop.
  for (const auto& state : std::vector(tweens_))
    if (state->target.get() == &target) state->rewind();
}

int Tweens::count() const {
  return static_cast<int>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return !s->ended && !s->lost(); }));
}

void Tweens::advance(float scaledDelta, float realDelta) {
  const std::int64_t frame = engine_.time().frameCount();
  // Tweens made by callbacks during this pass wait for the next frame.
  const std::size_t running = tweens_.size();
  for (std::size_t i = 0; i < running; ++i) {
    const std::shared_ptr<detail::TweenState> state = tweens_[i];  // callbacks may grow the list
    // The frame test matters for tweens made earlier in the same frame: one made in frame 10 is
    // first stepped in frame 11. Paused tweens gather no time.
    if (state->ended || state->paused || frame < state->firstFrame) continue;
    if (state->lost()) {
      // Ended without finish(), so neither a last value nor onComplete follows.
      state->ended = true;
      continue;
    }
    state->step(state->realTime ? realDelta : scaledDelta);
  }
  // Entries are removed only after the loop, and start() only appends, so the indexes stay valid
  // while callbacks run.
  std::erase_if(tweens_, [](const auto& s) { return s->ended || s->lost(); });
}

}  // namespace engine
