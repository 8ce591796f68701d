#include "game/building/road_drawing_tool.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/render/camera.h"
#include "engine/spline/spline.h"
#include "engine/ui/widgets.h"
#include "game/building/build_menu.h"
#include "game/building/player_road_look.h"
#include "game/roads/layers.h"
#include "game/roads/point.h"
#include "game/roads/road.h"
#include "game/roads/route_controller.h"
#include "game/services/publisher_sdks.h"
#include "game/session/game_session.h"

namespace jamless {

namespace {

constexpr float kNoPointFarther = 10000;
// As wide as the level's road surfaces.
constexpr float kSurfaceWidth = 9;

void setCollider(Point& point, bool enabled) {
  if (auto* collider = point.gameObject().getComponent<engine::BoxCollider>()) collider->setEnabled(enabled);
}

}  // namespace

RoadDrawingTool::RoadDrawingTool() : layerMask(kTouchableLayers) {}

void RoadDrawingTool::setLevel(const LevelData& level, int levelNumber) {
  drawsLeft_ = level.roadDrawCount;
  levelNumber_ = levelNumber;
  moveCount_ = 0;
  finishedRoads_ = 0;
}

void RoadDrawingTool::onCreate() { GameSession::Of(*engine()).roadDrawingTool = this; }

void RoadDrawingTool::onFrame() {
  const auto& state = GameSession::Of(*engine()).playerState;
  if (!state || *state != PlayerState::play) {
    // A level that ends under the finger leaves no half-made road behind.
    if (trace_ != Trace::idle) removeTrace();
    return;
  }
  if (!handedOver_) takeHandOver();
  replayStep();
  // In light and crosswalk mode the build menu takes the pointer.
  if (const BuildMenu* menu = GameSession::Of(*engine()).buildMenu; menu && menu->mode() != BuildKind::road) return;
  handlePointer();
}

void RoadDrawingTool::takeHandOver() {
  handedOver_ = true;
  const LevelData* level = handOver ? handOver() : nullptr;
  // The allowance as the level stands when play starts; a road already built (none can be before play) keeps its cost.
  if (level && moveCount_ == 0) drawsLeft_ = level->roadDrawCount;
}

bool RoadDrawingTool::pointerOverInterface() const { return engine::pointerOverWidget(*engine()); }

void RoadDrawingTool::replayStep() {
  if (recorded_.empty()) return;
  sinceReplay_ += engine()->time().deltaTime();
  if (sinceReplay_ <= replayInterval) return;
  sinceReplay_ = 0;
  if (nextToReplay_ >= recorded_.size()) return;
  const glm::vec2 next = recorded_[nextToReplay_];
  if (lastReplayed_ && glm::distance(*lastReplayed_, next) > fastSwipeDistance &&
      (trace_ == Trace::open || trace_ == Trace::tracing)) {
    discard();
    AnalyticsService::Event(*engine(), "fast_draw_road_cancel", levelNumber_);
  }
  lastReplayed_ = next;
  ++nextToReplay_;
  traceStep(next);
}

void RoadDrawingTool::handlePointer() {
  const engine::Input& input = engine()->input();
  if (input.mouseButtonDown(0)) {
    // A press on the interface is the interface's; moves and the release still reach an open trace.
    if (!pointerOverInterface()) touchDown(input.mousePosition());
  } else if (input.mouseButton(0)) {
    const glm::vec2 at = input.mousePosition();
    if (trace_ != Trace::idle && (!lastRecorded_ || glm::distance(*lastRecorded_, at) > recordDistance)) {
      recorded_.push_back(at);
      lastRecorded_ = at;
    }
  } else if (input.mouseButtonUp(0)) {
    release();
  }
}

void RoadDrawingTool::touchDown(glm::vec2 pixel) {
  if (trace_ != Trace::idle) removeTrace();
  const std::optional<engine::RaycastHit> seen = engine::SeenAt(*engine(), pixel, layerMask);
  if (!seen) return;
  const engine::RaycastHit& hit = *seen;
  if (hit.object->compareTag("ObstacleJunction")) {
    trace_ = Trace::discarded;
    setTracing(true);
  } else if (hit.object->compareTag("Road")) {
    firstRoad_ = roadObject(*hit.object);
    showNoMoves(drawsLeft_ <= 0);
    trace_ = Trace::open;
    setTracing(true);
  }
}

void RoadDrawingTool::traceStep(glm::vec2 pixel) {
  if (trace_ != Trace::open && trace_ != Trace::tracing) return;
  if (drawsLeft_ <= 0 || (roadLimit && finishedRoads_ >= *roadLimit)) return;
  const std::optional<engine::RaycastHit> seen = engine::SeenAt(*engine(), pixel, layerMask);
  if (!seen) return;
  const engine::RaycastHit& hit = *seen;
  if (hit.object->compareTag("Floor")) {
    const float spacing = controls_.size() == 1 ? kSecondPointSpacing : minSpacing;
    if (!controls_.empty() && glm::distance(hit.point, lastFloorHit_) <= spacing) return;
    if (controls_.empty()) {
      Point* start = firstRoad_ ? nearestFreePoint(*firstRoad_, hit.point) : nullptr;
      if (!start) return;
      lastFloorHit_ = hit.point;
      startPoint_ = *start;
      start->setActive(true);
      start->startsPlayerRoad = true;
      tempRoad_ = gameObject().createChild("PlayerRoad");
      tempRoad_->setTag("Road");
      tempRoad_->createChild("Look");
      Road& road = tempRoad_->addComponent<Road>();
      road.spline = tempRoad_->addComponent<engine::Spline>();
      start->spline = road.spline;
      addControlPoint(start->transform().position());
      trace_ = Trace::tracing;
      return;
    }
    // The length budget: a trace with all its arrows grows no more, but may still reach a road.
    if (arrows() >= arrowBudget) {
      leftLastObject_ = true;
      return;
    }
    lastFloorHit_ = hit.point;
    addControlPoint({hit.point.x, startPoint_->transform().position().y, hit.point.z});
    addWaypoint(controls_.back());
    if (engine::GameObject* drawn = look()) {
      AddPlayerRoadPiece(*drawn, controls_[controls_.size() - 2], controls_.back());
      if (head_) {
        MoveTraceHead(*head_, controls_.back());
      } else {
        head_ = AddTraceHead(*drawn, controls_.back());
      }
    }
    leftLastObject_ = true;
    return;
  }
  if (!leftLastObject_) return;
  leftLastObject_ = false;
  if (hit.object->compareTag("ObstacleJunction") || hit.object->compareTag("Obstacle")) {
    discard();
  } else if (hit.object->compareTag("Road") && controls_.size() >= 3) {
    reachRoad(roadObject(*hit.object).gameObject());
  }
}

void RoadDrawingTool::addControlPoint(const glm::vec3& at) {
  controls_.push_back(at);
  std::vector<engine::SplinePoint> points;
  for (const glm::vec3& control : controls_) points.push_back({control, {0, 1, 0}});
  tempRoad_->getComponent<engine::Spline>()->setPoints(points);
}

void RoadDrawingTool::addWaypoint(const glm::vec3& at) {
  Road& road = *tempRoad_->getComponent<Road>();
  engine::GameObject& object = tempRoad_->createChild("Waypoint");
  object.setTag("Point");
  object.transform().setPosition(at);
  // Faces back toward the previous point, as the lane points of a backward lane do.
  object.transform().lookAt(controls_[controls_.size() - 2]);
  Point& point = object.addComponent<Point>();
  point.splineIndex = static_cast<int>(controls_.size()) - 1;
  point.spline = road.spline;
  point.layerMask = engine::layerBit(kCarLayer);
  road.forwardPoints.emplace_back(point);
}

void RoadDrawingTool::reachRoad(engine::GameObject& reached) {
  Road& road = *tempRoad_->getComponent<Road>();
  Point* end = nearestFreePoint(reached.transform(), road.forwardPoints.back()->transform().position());
  // A road with no free point to join cannot take the trace: it is dropped and costs nothing.
  if (!end) {
    discard();
    return;
  }
  Point& start = *startPoint_;
  end->setActive(true);
  end->startsPlayerRoad = false;
  end->spline = end->gameObject().getComponentInParent<engine::Spline>();
  if (const Road* joined = roadOf(&end->transform()); joined && joined->isOneWay) end->endsOnOneWayRoad = true;
  road.forwardEntry = start.transform();
  road.backwardEntry = end->transform();
  road.nextRoad = end->transform();
  road.backRoad = start.transform();
  setCollider(start, true);
  setCollider(*end, true);

  // The last traced point gives way to the end point itself.
  engine()->destroy(road.forwardPoints.back()->gameObject());
  road.forwardPoints.pop_back();
  controls_.pop_back();
  addControlPoint(end->transform().position());

  finishLook(*tempRoad_, end->transform().position());

  GameSession& session = GameSession::Of(*engine());
  if (RouteController* routes = session.routes) routes->addPlayerRoadRoutes(start, *end);

  drawsLeft_ = std::max(drawsLeft_ - 1, 0);
  ++moveCount_;
  ++finishedRoads_;
  // Published once the counts are up to date, for the build menu that shows them.
  session.publish(
      PlayerRoadBuilt{&start.gameObject(), &end->gameObject(), static_cast<int>(controls_.size()), tempRoad_});
  // The finished road stays in the scene; the tool lets go of it.
  tempRoad_ = nullptr;
  startPoint_ = nullptr;
  removeTrace();
}

void RoadDrawingTool::discard() {
  trace_ = Trace::discarded;
  if (engine::GameObject* drawn = look()) ShowDiscarded(*drawn);
}

engine::GameObject* RoadDrawingTool::look() const { return tempRoad_ ? tempRoad_->findChild("Look") : nullptr; }

void RoadDrawingTool::showNoMoves(bool shown) {
  showsNoMoves_ = shown;
  if (noMovesNotice) noMovesNotice->setActive(shown);
}

void RoadDrawingTool::finishLook(engine::GameObject& road, const glm::vec3& end) {
  if (engine::GameObject* old = look()) engine()->destroy(*old);
  head_ = nullptr;
  engine::GameObject& drawn = road.createChild("Look");
  for (std::size_t i = 1; i < controls_.size(); ++i) {
    AddPlayerRoadPiece(drawn, controls_[i - 1], controls_[i]);
    // A surface a later trace can start or end on, on the level roads' own layer, met by nothing but its rays.
    const glm::vec3 along{controls_[i].x - controls_[i - 1].x, 0, controls_[i].z - controls_[i - 1].z};
    if (glm::length(along) <= 0) continue;
    engine::GameObject& piece = road.createChild("Surface");
    piece.setTag("Road");
    piece.setLayer(kRoadSurfaceLayer);
    piece.transform().setPositionAndRotation((controls_[i - 1] + controls_[i]) * 0.5f,
                                             engine::lookRotation(glm::normalize(along)));
    auto& box = piece.addComponent<engine::BoxCollider>();
    box.setSize({kSurfaceWidth, 0.1f, glm::length(along)});
    box.setCenter({0, 0.05f, 0});
    box.setContactLayers(0);
  }
  AddEndPointMarker(drawn, end);
}

void RoadDrawingTool::release() {
  showNoMoves(false);
  recorded_.clear();
  nextToReplay_ = 0;
  lastRecorded_.reset();
  lastReplayed_.reset();
  // Whatever is still open when the finger lifts is removed, even over a road the replay has not reached yet.
  if (trace_ != Trace::idle) removeTrace();
}

void RoadDrawingTool::removeTrace() {
  if (Point* start = startPoint_) {
    start->setActive(false);
    start->startsPlayerRoad = false;
    start->spline = start->gameObject().getComponentInParent<engine::Spline>();
    setCollider(*start, false);
  }
  if (engine::GameObject* drawn = look(); drawn && drawn->childCount() > 0) {
    // What was drawn stays a moment in the discard look, then goes; it holds no road, point or collider.
    drawn->transform().setParent(&transform());
    drawn->setName("Released trace");
    ShowDiscarded(*drawn);
    engine()->destroy(*drawn, releaseLookSeconds);
  }
  if (tempRoad_) engine()->destroy(*tempRoad_);
  tempRoad_ = nullptr;
  head_ = nullptr;
  startPoint_ = nullptr;
  firstRoad_ = nullptr;
  controls_.clear();
  leftLastObject_ = false;
  recorded_.clear();
  nextToReplay_ = 0;
  trace_ = Trace::idle;
  setTracing(false);
}

engine::Transform& RoadDrawingTool::roadObject(engine::GameObject& surface) {
  Road* road = roadOf(&surface.transform());
  return road ? road->transform() : surface.transform();
}

void RoadDrawingTool::setTracing(bool tracing) { GameSession::Of(*engine()).tracingRoad = tracing; }

Point* RoadDrawingTool::nearestFreePoint(engine::Transform& road, const glm::vec3& at) {
  Point* best = nullptr;
  float bestDistance = kNoPointFarther;
  const auto visit = [&](const auto& self, engine::Transform& node) -> void {
    if (node.gameObject().compareTag("Point")) {
      Point* point = node.gameObject().getComponent<Point>();
      const float distance = glm::distance(node.position(), at);
      if (point && !point->isActive() && distance < bestDistance) {
        best = point;
        bestDistance = distance;
      }
    }
    for (engine::Transform* child : node.children()) self(self, *child);
  };
  visit(visit, road);
  return best;
}

}  // namespace jamless
