#include "hosts/cli/player_edit.h"

#include <cmath>
#include <sstream>

namespace jamless::cli {

namespace {

using replay::ScriptedTouch;
using Type = ScriptedTouch::Type;

using replay::kGroundUnit;
using replay::kTimeUnit;

// Two frames at 60 a second, so that the drawing tool, which takes one recorded position a frame, keeps up.
constexpr double kMoveSeconds = 2 * kTimeUnit;
// Between two taps, and before a finger lifts: the game answers a tap (a popup opens, a mode changes) in a frame.
constexpr double kPauseSeconds = 16 * kTimeUnit;
// Short against the tool's two metres between traced points, long enough to stay above its few pixels of
// recording threshold on a large map.
constexpr float kDragStep = 0.75f;
// After a tutorial step, longer than the half second before the next step's button (or the build bar) is up.
constexpr double kAfterTutorialStep = 48 * kTimeUnit;

glm::vec2 snapped(glm::vec2 point) { return glm::round(point / kGroundUnit) * kGroundUnit; }

std::string pointText(glm::vec2 point) {
  std::ostringstream text;
  text << '(' << point.x << ", " << point.y << ')';
  return text.str();
}

class Script {
 public:
  explicit Script(double start) : time_(start) {}

  void tapButton(const std::string& name) {
    ScriptedTouch touch{time_, Type::Tap, 0, false, glm::vec2(0), name};
    script_.touches.push_back(std::move(touch));
    time_ += kPauseSeconds;
  }
  void touch(Type type, glm::vec2 ground) { script_.touches.push_back({time_, type, 0, true, snapped(ground), {}}); }
  void wait(double seconds) { time_ += seconds; }
  // A finger down at the first point, moving a step every two frames through the others, then up.
  void drag(const std::vector<glm::vec2>& path) {
    touch(Type::Down, path.front());
    for (std::size_t i = 1; i < path.size(); ++i) {
      wait(kMoveSeconds);
      touch(Type::Move, path[i]);
    }
    wait(kPauseSeconds);
    touch(Type::Up, path.back());
    wait(kPauseSeconds);
  }
  void tapGround(glm::vec2 at) {
    touch(Type::Tap, at);
    wait(kPauseSeconds);
  }
  replay::InputScript done() { return std::move(script_); }

 private:
  double time_;
  replay::InputScript script_;
};

}  // namespace

std::string PlayerEdit::describe() const {
  std::ostringstream text;
  text << BuildKindName(kind) << ' ' << pointText(from);
  if (kind == BuildKind::road) text << " -> " << pointText(to);
  if (greenSeconds) text << " green " << *greenSeconds << " s";
  return text.str();
}

std::vector<glm::vec2> DragPath(glm::vec2 from, glm::vec2 to) {
  const int steps = std::max(1, static_cast<int>(std::ceil(glm::distance(from, to) / kDragStep)));
  std::vector<glm::vec2> path;
  for (int step = 0; step <= steps; ++step)
    path.push_back(snapped(glm::mix(from, to, static_cast<float>(step) / steps)));
  return path;
}

replay::InputScript EditsScript(const std::vector<TutorialStep>& tutorial, const std::vector<PlayerEdit>& edits,
                                double start) {
  Script script(start);
  for (const TutorialStep& step : tutorial) {
    script.tapButton(step.button);
    if (!step.course.empty()) {
      std::vector<glm::vec2> path = {step.course.front()};
      for (std::size_t i = 1; i < step.course.size(); ++i) {
        const std::vector<glm::vec2> leg = DragPath(step.course[i - 1], step.course[i]);
        path.insert(path.end(), leg.begin() + 1, leg.end());
      }
      script.drag(path);
    }
    for (glm::vec2 site : step.sites) script.tapGround(site);
    script.wait(kAfterTutorialStep);
  }
  for (const PlayerEdit& edit : edits) {
    script.tapButton(BuildKindName(edit.kind));
    if (edit.kind != BuildKind::road) {
      script.tapGround(edit.from);
      if (edit.greenSeconds)
        script.tapButton(*edit.greenSeconds <= BuildMenu::kShortGreenSeconds ? "green-5" : "green-10");
      continue;
    }
    script.drag(DragPath(edit.from, edit.to));
  }
  return script.done();
}

}  // namespace jamless::cli
