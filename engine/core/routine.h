#pragma once
// Timed routines: C++ coroutines that wait for game time, real time or the next frame.
//
//   Routine Blink(Light& light) { co_await WaitSeconds{0.5f}; light.off(); }
//   component.startRoutine(Blink(light));
//
// A Routine object may be kept and started again: a finished one does nothing, one that
// is still waiting runs on at once (its wait is cut short).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>

namespace engine {

namespace detail {
enum class WaitKind { None, Frame, ScaledSeconds, RealSeconds };

struct RoutineState {
  std::coroutine_handle<> handle;
  WaitKind wait = WaitKind::None;
  double seconds = 0;  // length of the pending wait, as asked
  double until = 0;    // when it ends, on the wait's clock
  std::int64_t afterFrame = 0;
  bool scheduled = false;
  RoutineState() = default;
  RoutineState(const RoutineState&) = delete;
  RoutineState& operator=(const RoutineState&) = delete;
  ~RoutineState() {
    if (handle) handle.destroy();
  }
  bool done() const { return !handle || handle.done(); }
};
}  // namespace detail

class Routine {
 public:
  struct promise_type {
    detail::RoutineState* state = nullptr;
    Routine get_return_object() {
      auto state = std::make_shared<detail::RoutineState>();
      state->handle = std::coroutine_handle<promise_type>::from_promise(*this);
      this->state = state.get();
      return Routine(std::move(state));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

  Routine() = default;
  bool valid() const { return state_ != nullptr; }
  bool done() const { return !state_ || state_->done(); }

 private:
  friend class Engine;
  explicit Routine(std::shared_ptr<detail::RoutineState> state) : state_(std::move(state)) {}
  std::shared_ptr<detail::RoutineState> state_;
};

namespace detail {
struct WaitAwaiter {
  WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> handle) const noexcept {
    handle.promise().state->wait = kind;
    handle.promise().state->seconds = seconds;
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits this many seconds of scaled game time.
struct WaitSeconds : detail::WaitAwaiter {
  explicit WaitSeconds(double s) : WaitAwaiter{detail::WaitKind::ScaledSeconds, s} {}
};
// Waits this many seconds of real time, whatever the time scale.
struct WaitRealSeconds : detail::WaitAwaiter {
  explicit WaitRealSeconds(double s) : WaitAwaiter{detail::WaitKind::RealSeconds, s} {}
};
// Waits until the next frame.
struct NextFrame : detail::WaitAwaiter {
  NextFrame() : WaitAwaiter{detail::WaitKind::Frame, 0} {}
};

}  // namespace engine
