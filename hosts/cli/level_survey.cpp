#include "hosts/cli/level_survey.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/services/json_input.h"
#include "game/building/road_drawing_tool.h"
#include "game/roads/point.h"
#include "game/roads/road.h"
#include "game/scenes/install_game.h"
#include "game/services/remote_config.h"
#include "game/session/game_session.h"
#include "game/traffic/car.h"
#include "game/tutorials/tutorial_manager.h"
#include "hosts/cli/host.h"
#include "hosts/cli/player_edit.h"
#include "hosts/replay/play_start.h"

namespace jamless::cli {

namespace {

// The play command's own screen and frame time: the camera frames the level for it.
constexpr glm::vec2 kScreen{1080, 1920};
constexpr float kFrame = 1.0f / 60;
// Drags shorter than this cannot trace the three points a road needs; longer ones cross most of a map.
constexpr float kShortestDrag = 6;
constexpr float kLongestDrag = 70;
// Start points of two drags between the same roads at least this far apart, so that they differ.
constexpr float kDistinctStarts = 8;
constexpr int kDragsPerPairOfRoads = 2;
// Idle play watched for queues, and how near a drag's start a standing car counts.
constexpr float kWatchSeconds = 60;
constexpr float kQueueReach = 25;
constexpr float kStandingSpeed = 0.2f;

glm::vec2 ground(const glm::vec3& at) { return {at.x, at.z}; }

// A drag between two road points, as the drawing tool would take it through the camera; the road it reaches, or
// none when the trace would be discarded or reach nothing. Follows the tool's steps: positions a few pixels apart
// are recorded, floor hits a spacing apart become points, and the first thing met after open ground ends the trace.
class TraceCheck {
 public:
  TraceCheck(engine::Engine& engine, const RoadDrawingTool& tool)
      : engine_(engine), tool_(tool), camera_(engine::Camera::main(engine)) {}

  const Road* reached(glm::vec2 from, glm::vec2 to) {
    if (!camera_) return nullptr;
    const std::vector<glm::vec2> path = DragPath(from, to);
    glm::vec2 lastRecorded = pixel(path.front());
    const engine::RaycastHit* down = cast(lastRecorded);
    if (!down || !down->object->compareTag("Road")) return nullptr;
    int controls = 0;
    bool leftLastObject = false;
    glm::vec3 lastFloorHit(0);
    for (std::size_t i = 1; i < path.size(); ++i) {
      const glm::vec2 at = pixel(path[i]);
      if (glm::distance(at, lastRecorded) <= tool_.recordDistance) continue;
      if (glm::distance(at, lastRecorded) > tool_.fastSwipeDistance) return nullptr;
      lastRecorded = at;
      const engine::RaycastHit* hit = cast(at);
      if (!hit) continue;
      if (hit->object->compareTag("Floor")) {
        const float spacing = controls == 1 ? 2 : tool_.minSpacing;
        if (controls > 0 && glm::distance(hit->point, lastFloorHit) <= spacing) continue;
        lastFloorHit = hit->point;
        leftLastObject = controls++ > 0;
        continue;
      }
      if (!leftLastObject) continue;
      leftLastObject = false;
      if (hit->object->compareTag("Obstacle") || hit->object->compareTag("ObstacleJunction")) return nullptr;
      if (hit->object->compareTag("Road") && controls >= 3) return roadOf(&hit->object->transform());
    }
    return nullptr;
  }

 private:
  glm::vec2 pixel(glm::vec2 point) const { return glm::vec2(camera_->worldToScreenPoint({point.x, 0, point.y})); }

  const engine::RaycastHit* cast(glm::vec2 pixel) {
    const engine::Ray ray = camera_->screenPointToRay(pixel);
    if (!engine_.physics().raycast(ray.origin, ray.direction, hit_, std::numeric_limits<float>::infinity(),
                                   tool_.layerMask) ||
        !hit_.object)
      return nullptr;
    return &hit_;
  }

  engine::Engine& engine_;
  const RoadDrawingTool& tool_;
  const engine::Camera* camera_;
  engine::RaycastHit hit_;
};

// The free road points of each level road.
std::map<const Road*, std::vector<glm::vec2>> freePointsByRoad(const engine::Engine& engine) {
  std::map<const Road*, std::vector<glm::vec2>> byRoad;
  for (const Point* point : engine.findAll<Point>()) {
    if (point->isActive() || !point->gameObject().compareTag("Point")) continue;
    if (const Road* road = roadOf(&point->transform())) byRoad[road].push_back(ground(point->transform().position()));
  }
  return byRoad;
}

// For one ordered pair of roads, the shortest drags between their points that the tool takes, with starts apart
// from each other.
std::vector<RoadDrag> shortestDrags(const std::vector<glm::vec2>& from, const std::vector<glm::vec2>& to,
                                    const Road& second, TraceCheck& check) {
  std::vector<RoadDrag> all;
  for (glm::vec2 start : from)
    for (glm::vec2 end : to)
      if (const float length = glm::distance(start, end); length >= kShortestDrag && length <= kLongestDrag)
        all.push_back({start, end, length});
  std::sort(all.begin(), all.end(), [](const RoadDrag& a, const RoadDrag& b) { return a.length < b.length; });
  std::vector<RoadDrag> kept;
  for (const RoadDrag& drag : all) {
    const bool distinct = std::none_of(kept.begin(), kept.end(), [&](const RoadDrag& other) {
      return glm::distance(other.from, drag.from) < kDistinctStarts;
    });
    if (distinct && check.reached(drag.from, drag.to) == &second) kept.push_back(drag);
    if (kept.size() == kDragsPerPairOfRoads) break;
  }
  return kept;
}

std::vector<RoadDrag> drawableRoads(engine::Engine& engine, const RoadDrawingTool& tool) {
  TraceCheck check(engine, tool);
  const auto byRoad = freePointsByRoad(engine);
  std::vector<RoadDrag> roads;
  for (const auto& [first, starts] : byRoad)
    for (const auto& [second, ends] : byRoad) {
      if (first == second) continue;
      const std::vector<RoadDrag> drags = shortestDrags(starts, ends, *second, check);
      roads.insert(roads.end(), drags.begin(), drags.end());
    }
  return roads;
}

// Idle play for a while: car-seconds of standing cars near each drag's start.
void watchQueues(engine::Engine& engine, std::vector<RoadDrag>& roads) {
  const int frames = static_cast<int>(kWatchSeconds / kFrame);
  for (int frame = 0; frame < frames; ++frame) {
    engine.advance(kFrame);
    if (frame % 60 != 0) continue;
    for (const Car* car : engine.findAll<Car>()) {
      if (car->followSpeed() > kStandingSpeed) continue;
      const glm::vec2 at = ground(car->transform().position());
      for (RoadDrag& drag : roads)
        if (glm::distance(at, drag.from) < kQueueReach) drag.queueNearStart += 1;
    }
  }
}

// The tutorial's steps as the bar and the hand show them: the button of each, the course a path step's hand
// walks, the sites a light or crosswalk step offers in turn.
std::vector<TutorialStep> shownTutorial(const engine::Engine& engine) {
  const TutorialManager* manager = engine.findFirst<TutorialManager>();
  const LevelTutorial* tutorial = engine.findFirst<LevelTutorial>();
  if (!manager || !tutorial || manager->state() != TutorialManager::State::waiting) return {};
  std::vector<TutorialStep> steps;
  for (const LevelTutorial::Step& step : tutorial->steps) {
    const engine::Button* button = manager->buttons[static_cast<std::size_t>(step.kind)].button.get();
    if (!button) return {};
    TutorialStep shown{button->gameObject().name(), {}, {}};
    for (const glm::vec3& at : step.course) shown.course.push_back(ground(at));
    for (const auto& site : step.sites)
      if (site) shown.sites.push_back(ground(site->transform().position()));
    steps.push_back(std::move(shown));
  }
  return steps;
}

}  // namespace

LevelSurvey SurveyLevel(const std::string& levelTemplate, std::uint64_t seed,
                        const std::optional<std::string>& remoteConfig) {
  engine::Engine engine(seed);
  engine.input().setScreen(kScreen.x, kScreen.y);
  if (remoteConfig)
    RemoteConfig::Of(engine).Load(readTextFile(*remoteConfig, engine::kMaxJsonInputBytes + 1), *remoteConfig,
                                  engine.log());
  const std::unique_ptr<Game> game = InstallGame(engine, {std::nullopt, levelTemplate});
  LevelSurvey survey;
  if (!replay::StartPlay(engine, kFrame)) return survey;
  engine.advance(kFrame);
  survey.tutorial = shownTutorial(engine);
  const RoadDrawingTool* tool = GameSession::Of(engine).roadDrawingTool;
  if (!tool) return survey;
  survey.roads = drawableRoads(engine, *tool);
  watchQueues(engine, survey.roads);
  std::stable_sort(survey.roads.begin(), survey.roads.end(), [](const RoadDrag& a, const RoadDrag& b) {
    return a.queueNearStart != b.queueNearStart ? a.queueNearStart > b.queueNearStart : a.length < b.length;
  });
  return survey;
}

}  // namespace jamless::cli
