#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "game/config/level_table.h"

namespace engine {
class Spline;
}

namespace jamless {

class Point;
class Road;

// The building tool's road drawing: the player puts a finger on a road, traces over open ground and reaches
// another road, and the traced path becomes a one-way road between a free point of each. Pointer positions are
// recorded as the finger moves and fed to the trace step at a fixed interval, so the road grows behind the finger.
class RoadDrawingTool : public engine::ComponentOf<RoadDrawingTool> {
 public:
  // The trace's life: idle --touch on a road--> open --first floor point--> tracing --reaching a road--> idle;
  // open or tracing --obstacle, fast swipe--> discarded; a touch on a junction obstacle opens discarded; every
  // release removes what is left and returns to idle.
  enum class Trace { idle, open, tracing, discarded };

  // Minimum world distance between traced points (the second point needs only kSecondPointSpacing).
  float minSpacing = 2;
  // Minimum pointer movement, in pixels, before a new position is recorded.
  float recordDistance = 3;
  // Seconds a released or dropped trace keeps its discard look before it disappears.
  float releaseLookSeconds = 0.4f;
  // The length budget: a trace stops growing when it has this many arrows (one a traced stretch, so at least
  // minSpacing world units each); it may still end on a road.
  int arrowBudget = 150;
  // Seconds between two recorded positions fed to the trace step. Short enough that one position is fed every
  // frame at 30 to 60 frames a second: the road trails the finger by a frame and a release drops nothing.
  float replayInterval = 0.01f;
  // Recorded positions farther apart than this, in pixels, are a swipe too fast to trace.
  float fastSwipeDistance = 200;
  // What the drawing rays meet: everything but the cars and the junctions' passing zones.
  std::uint32_t layerMask;
  // Length budget counted in finished roads; none means no limit beyond the draws left.
  std::optional<int> roadLimit;

  RoadDrawingTool();

  // Called once, on the first frame of play: the level manager's hand-over, which the game scene wires
  // (the level manager lives on a floor above). It gives the camera controller its part and returns the level's
  // data, from which the tool takes its draw allowance; null leaves the allowance as setLevel gave it.
  std::function<const LevelData*()> handOver;

  // The level's allowance and its number for analytics, from the level manager.
  void setLevel(const LevelData& level, int levelNumber);

  int drawsLeft() const { return drawsLeft_; }
  // One more road to draw, bought or earned through the build menu.
  void grantDraw() { ++drawsLeft_; }
  // An edit made with another tool: a light switched on, a crosswalk bridged.
  void recordMove() { ++moveCount_; }
  int moveCount() const { return moveCount_; }
  int roadsBuilt() const { return finishedRoads_; }
  // Arrows on the open trace: its traced stretches so far.
  int arrows() const { return controls_.size() > 1 ? static_cast<int>(controls_.size()) - 1 : 0; }
  // A UI object shown while showsNoMoves() holds (the no-moves notice); the game scene gives it.
  engine::Ref<engine::GameObject> noMovesNotice;
  Trace trace() const { return trace_; }
  // Shown while a touch found no draws left; the release hides it.
  bool showsNoMoves() const { return showsNoMoves_; }
  // Whether the pointer, or the first touch, is over a widget of the interface that takes pointers (the engine's
  // UI query): a press there starts no trace.
  bool pointerOverInterface() const;

  void onCreate() override;
  void onFrame() override;

 private:
  static constexpr float kSecondPointSpacing = 2;

  // Once, on the first frame of play: the level manager's hand-over to the tool and to the camera.
  void takeHandOver();
  void replayStep();
  void handlePointer();
  void touchDown(glm::vec2 pixel);
  void traceStep(glm::vec2 pixel);
  void release();
  void reachRoad(engine::GameObject& road);
  void discard();
  void removeTrace();
  void showNoMoves(bool shown);
  // The finished road's look, drawn again from its control points, its end marker and its touch surfaces.
  void finishLook(engine::GameObject& road, const glm::vec3& end);
  engine::GameObject* look() const;
  void addControlPoint(const glm::vec3& at);
  void addWaypoint(const glm::vec3& at);
  void setTracing(bool tracing);
  // The road a touched surface belongs to, whose points the trace joins.
  static engine::Transform& roadObject(engine::GameObject& surface);
  // The free point under `road` nearest to `at`; ties keep the first in hierarchy order.
  static Point* nearestFreePoint(engine::Transform& road, const glm::vec3& at);

  int drawsLeft_ = 0;
  int moveCount_ = 0;
  int levelNumber_ = 0;
  int finishedRoads_ = 0;
  bool showsNoMoves_ = false;
  bool handedOver_ = false;
  Trace trace_ = Trace::idle;

  // The open trace.
  engine::Ref<engine::GameObject> tempRoad_;
  engine::Ref<engine::Transform> firstRoad_;
  engine::Ref<Point> startPoint_;
  engine::Ref<engine::GameObject> head_;
  std::vector<glm::vec3> controls_;
  glm::vec3 lastFloorHit_{0};
  // A floor point was added since the trace last met something else: only then may it end on a road.
  bool leftLastObject_ = false;

  // Recorded pointer positions waiting for the trace step.
  std::vector<glm::vec2> recorded_;
  std::size_t nextToReplay_ = 0;
  std::optional<glm::vec2> lastRecorded_;
  std::optional<glm::vec2> lastReplayed_;
  float sinceReplay_ = 0;
};

}  // namespace jamless
