/*
 * Makes up a touch script by drawing every choice from one seeded generator. `make` alternates
 * pauses and gestures; the gestures append touches at the current time and a moving finger pushes
 * that time on, so the script comes out in time order. Since all gestures share the generator and
 * the clock, the sequence of draws is part of the result: adding, removing or reordering one can
 * change the touches that follow it.
 */
#include "hosts/cli/random_input.h"

#include <cmath>
#include <random>

namespace jamless::cli {

namespace {

using replay::ScriptedTouch;
using Type = ScriptedTouch::Type;

using replay::kGroundUnit;
using replay::kPixelUnit;
using replay::kTimeUnit;

// In the input file's units half an hour of input stays well inside the size an input file may have. A finger moves
// about every fourth frame.
constexpr double kStepSeconds = 4 * kTimeUnit;

// The nearest whole multiple of `unit`: with a unit of 0.25, 1.3 becomes 1.25.
double rounded(double value, double unit) { return std::round(value / unit) * unit; }
glm::vec2 rounded(glm::vec2 point, float unit) { return glm::round(point / unit) * unit; }

class Gestures {
 public:
  // The road points are held by reference, so the list must outlive this object.
  Gestures(const std::vector<glm::vec2>& roadPoints, glm::vec2 screen, double seconds, std::uint64_t seed)
      : roadPoints_(roadPoints), screen_(screen), end_(seconds), random_(seed) {}

  replay::InputScript make() {
    // The end is tested only between gestures, so the last one may run past it by up to 30 steps
    // but is always finished with its fingers lifted. If the first pause already reaches the end,
    // the script stays empty.
    for (time_ = pause(); time_ < end_; time_ += pause()) {
      // Two chances in five for a draw and one each for the rest; without road points a draw
      // becomes a pan, which then has three in five.
      switch (std::uniform_int_distribution<int>(0, 4)(random_)) {
        case 0:
        case 1:
          draw();
          break;
        case 2:
          tap();
          break;
        case 3:
          pinch();
          break;
        default:
          pan();
          break;
      }
    }
    // The script is moved out, so `make` serves for a single call.
    return std::move(script_);
  }

 private:
  // Pauses and steps are both whole multiples of `kTimeUnit`, so the touch times are too.
  double pause() { return rounded(std::uniform_real_distribution<double>(0.25, 6)(random_), kTimeUnit); }
  int steps() { return std::uniform_int_distribution<int>(2, 30)(random_); }
  float between(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random_); }
  glm::vec2 onScreen() { return {between(0, screen_.x), between(0, screen_.y)}; }
  glm::vec2 roadPoint() {
    // The bounds are inclusive and the list must not be empty, as `size() - 1` would wrap around;
    // `draw` and `tap` check that first.
    return roadPoints_[std::uniform_int_distribution<std::size_t>(0, roadPoints_.size() - 1)(random_)];
  }

  void add(Type type, int finger, bool onGround, glm::vec2 point) {
    script_.touches.push_back({time_, type, finger, onGround, rounded(point, onGround ? kGroundUnit : kPixelUnit)});
  }

  // One finger down at `from`, moved a step a frame along a straight line to `to`, then lifted there.
  void stroke(bool onGround, glm::vec2 from, glm::vec2 to) {
    const int count = steps();
    add(Type::Down, 0, onGround, from);
    for (int step = 1; step <= count; ++step) {
      time_ += kStepSeconds;
      // With a count of 4 the moves land at 1/4, 2/4, 3/4 and 4/4 of the way, so the last is
      // already at `to` and the lift follows at the same time and place.
      add(Type::Move, 0, onGround, glm::mix(from, to, static_cast<float>(step) / count));
    }
    add(Type::Up, 0, onGround, to);
  }

  void draw() {
    if (roadPoints_.empty()) return pan();
    stroke(true, roadPoint(), roadPoint());
  }

  void tap() {
    const bool onRoad = !roadPoints_.empty() && std::bernoulli_distribution(0.5)(random_);
    add(Type::Tap, 0, onRoad, onRoad ? roadPoint() : onScreen());
  }

  void pan() { stroke(false, onScreen(), onScreen()); }

  // Two fingers about the same centre, drawn apart or together, each kept on the screen.
  void pinch() {
    const glm::vec2 centre = onScreen();
    // A draw of exactly (0, 0) has no direction and would normalize to NaN; the small shift makes
    // it (0.001, 0).
    const glm::vec2 towards = glm::normalize(glm::vec2(between(-1, 1), between(-1, 1)) + glm::vec2(1e-3f, 0));
    const float from = between(20, 600), to = between(20, 600);
    const auto finger = [&](int which, float spread) {
      // The spread is each finger's distance from the centre, so a spread of 100 puts them 200
      // pixels apart before clamping.
      const glm::vec2 offset = towards * spread * (which == 0 ? 1.0f : -1.0f);
      return glm::clamp(centre + offset, glm::vec2(0), screen_);
    };
    add(Type::Down, 0, false, finger(0, from));
    add(Type::Down, 1, false, finger(1, from));
    const int count = steps();
    for (int step = 1; step <= count; ++step) {
      time_ += kStepSeconds;
      const float spread = glm::mix(from, to, static_cast<float>(step) / count);
      add(Type::Move, 0, false, finger(0, spread));
      add(Type::Move, 1, false, finger(1, spread));
    }
    add(Type::Up, 0, false, finger(0, to));
    add(Type::Up, 1, false, finger(1, to));
  }

  const std::vector<glm::vec2>& roadPoints_;
  const glm::vec2 screen_;
  const double end_;
  std::mt19937_64 random_;
  double time_ = 0;
  replay::InputScript script_;
};

}  // namespace

replay::InputScript RandomInput(const std::vector<glm::vec2>& roadPoints, glm::vec2 screen, double seconds,
                                std::uint64_t seed) {
  return Gestures(roadPoints, screen, seconds, seed).make();
}

}  // namespace jamless::cli
