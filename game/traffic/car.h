#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/renderers.h"
#include "game/junctions/queued_car.h"
#include "game/roads/ray_target.h"
#include "game/roads/spawned_car.h"

namespace engine {
class Spline;
class SplineFollower;
}  // namespace engine

namespace jamless {

class CarSpawner;
class JunctionPoint;
struct JunctionWay;
class Point;
class Road;
class TrafficLight;
struct Route;

namespace testing {
struct CarProbe;
}

// Drives one car: the spline follower moves the root, this chooses path, direction and follow speed. Every frame:
// the glide of a manoeuvre, the standing time and mood, the speed its phase asks for, and last the forward check,
// which has the final word.
//
// What the car is doing is its phase, and only setPhase() changes it, along the transitions it lists. Everything
// else the car keeps is grouped by who reads it; other objects ask through the functions below and write nothing.
// The road network's spawn points and the junctions know the car by the interfaces they declare (SpawnedCar,
// QueuedCar), so that they need nothing of the traffic.
class Car final : public engine::ComponentOf<Car, QueuedCar>, public SpawnedCar {
 public:
  enum class Direction : std::int32_t { forward = 0, backward = 1, none = 2 };
  enum class Mood : std::int32_t { calm = 0, angry = 1 };
  enum class Phase : std::uint8_t {
    // Following a road's lane, or a junction way past its middle.
    driving,
    // Put on a junction way by this frame's forward check; the next frame decides whether it may cross.
    atJunctionEntry,
    // Standing at its junction gate until the junction releases it; listed on its way, so conflicting ways wait.
    queuedAtGate,
    // On the first half of its way across, listed there so that conflicting ways wait.
    crossingJunction,
    // Gliding from a lane onto a player road at its branch point, which it holds meanwhile.
    enteringPlayerRoad,
    // Gliding from a player road onto the one-way road it ends on, holding the end point.
    joiningOneWayRoad,
    // Gliding from a player road back onto the lane at its end point, holding the point.
    leavingPlayerRoad,
    // On its follower again after a glide onto a player road (or a lane); the point stays held until it has moved.
    pullingAwayOnPlayerRoad,
    pullingAwayOnLane,
    // Following a player road, or the one-way road one joined.
    drivingPlayerRoad,
    // A point that did not qualify for the manoeuvre it called for: the car stands there for good, its follower
    // off. Only template faults get here.
    stranded,
    // The ends: the car is removed, and the component goes at the end of the frame.
    crashed,
    brokenDown,
    arrived,
  };

  // What the car template builds the car from.
  struct Parts {
    engine::Ref<engine::SplineFollower> follower;
    // Two bodies beside the centre line: the right one for the road's forward direction, the left one turned round.
    engine::Ref<engine::Transform> rightBody, leftBody;
    engine::Ref<engine::MeshRenderer> rightMesh, leftMesh;
    engine::MaterialRef calmPaint, angryPaint;
    std::vector<engine::Ref<engine::GameObject>> moodSigns;
    // The sign a crash or a breakdown shows, and the icons it picks from.
    engine::Ref<engine::GameObject> endSign;
    std::vector<std::string> breakdownIcons, crashIcons;
  };
  void setParts(const Parts& parts);

  void onStart() override;
  void onFrame() override;

  // ---- what others read ----
  Phase phase() const { return phase_; }
  bool hasEnded() const;
  bool queuedAtGate() const override { return phase_ == Phase::queuedAtGate; }
  // Inside a junction's passing zone, or released from a gate and not yet out of the zone.
  bool inJunctionBox() const override { return junction_.inBox; }
  // Met a placed light while queued: the junction lets such a car go at once.
  bool metPlacedLight() const override { return light_.metPlacedLight; }
  Mood mood() const { return mood_.mood; }
  Direction direction() const { return route_.direction; }
  CarSpawner* spawner() const;
  engine::Transform* target() const { return route_.target; }
  engine::SplineFollower* follower() const;
  // The body shown, and the two it is one of.
  engine::Transform* body() const { return motion_.body; }
  engine::Transform* rightBody() const { return bodies_.rightBody; }
  engine::Transform* leftBody() const { return bodies_.leftBody; }
  // The follow speed, or 0 without a follower.
  float followSpeed() const;
  float cruiseSpeed() const { return tuning_.cruiseSpeed; }
  float junctionSpeed() const { return tuning_.junctionSpeed; }
  void setCruiseSpeed(float speed) { tuning_.cruiseSpeed = speed; }
  // The arrival volume an arrived car met.
  const engine::Collider* arrivalVolume() const { return ahead_.arrivalHit.collider; }

  // ---- what others ask the car to do ----
  // Its spawner sends it off along `spline` towards `target`, forward or backward.
  void leaveSpawner(CarSpawner& from, engine::Spline* spline, engine::Transform* target, bool forward) override;
  // Its junction lets it go from its gate: it drives on at its own speed, blending in from the junction speed over
  // `blendSeconds`, and counts as in the junction box until it leaves the passing zone.
  void release(float blendSeconds) override;
  // Its passing sensor met or left a passing zone. Leaving clears the crossing's conflicts and re-arms the light bonus.
  void enterJunctionBox();
  void leaveJunctionBox();

 private:
  friend struct testing::CarProbe;

  // Set from the remote configuration and read every frame.
  struct Tuning {
    float cruiseSpeed = 5;
    float junctionSpeed = 9;
    float lookAheadLength = 5;  // the forward ray's length
    float angryAfterSeconds = 5;
    float calmAfterSeconds = 0.5f;
    float clearStandingAfterSeconds = 0.5f;
    float breakDownAfterSeconds = 3;
    float crashAfterSeconds = 3;
    float moodSignAfterSeconds = 1.5f;
  };
  // Read and written by the car alone, every frame.
  struct Motion {
    engine::Ref<engine::SplineFollower> follower;
    engine::Ref<engine::Transform> body;
    glm::vec3 lastSeenPosition{0};
    // Standing: seconds stood, kept until the car has moved for more than clearStandingAfterSeconds on end.
    float standingSeconds = 0;
    // Moving on end: for calming down, and for clearing the standing time (restarted at each calm-down).
    float movingSeconds = 0;
    float movingToClearSeconds = 0;
    // Standing before a lane point, or on a clear road: towards a breakdown.
    float stallSeconds = 0;
    // Meeting a car whose ray meets this one: towards a crash.
    float meetingSeconds = 0;
  };
  // What the forward check met in its last ray.
  struct Ahead {
    bool sawCar = false, sawLight = false, sawMarker = false, sawArrival = false, sawPedestrian = false;
    engine::RaycastHit carHit, lightHit, arrivalHit;
    // The forward check measures from it when the ray met nothing else.
    engine::RaycastHit markerHit;
    RayTargetKind markerKind = RayTargetKind::none;
  };
  // Read by the junction and by the cars around it, with the phase.
  struct JunctionState {
    bool inBox = false;
    // Queued: the brake's progress from cruising to standing. Released: the blend's progress, over its seconds.
    float queueBrake = 0;
    float releaseBlend = 0;
    float releaseBlendSeconds = 0;
  };
  // Read by the cars this one meets head-on in a junction box.
  struct Conflict {
    engine::Ref<engine::Transform> carAhead;  // the car the ray last met
    bool yielding = false;                    // waits for another car in the box
    bool toldToGoFirst = false;               // the other car of a mutual wait gave way to this one
    bool heldByOtherCar = false;              // the other car stopped this one when they met
  };
  // Read by the cars queued behind this one, and cleared by the passing zone.
  struct LightState {
    engine::Ref<TrafficLight> metLight;  // the light it met or heard of from the car ahead
    int queuePlace = 0;                  // places behind the car that met the light
    bool metPlacedLight = false;
    bool bonus = false;  // does not turn angry while it lasts
    float bonusSeconds = 5;
    float bonusElapsedSeconds = 0;
  };
  // Read by the car and, for the mood, by the state digest.
  struct MoodState {
    Mood mood = Mood::calm;
    engine::MaterialRef painted;  // the bodies' paint as paint() last left it
    engine::MaterialRef calmPaint, angryPaint;
    engine::Ref<engine::MeshRenderer> rightMesh, leftMesh;
    std::vector<engine::Ref<engine::GameObject>> signs;
    float signSeconds = 0;
    bool signRolled = false;  // one angry spell rolls for a sign at most once
  };
  // The car's way through the network, read by the car at the markers it meets.
  struct RouteState {
    engine::Ref<CarSpawner> spawner;
    engine::Ref<engine::Transform> target;
    Direction direction = Direction::none;
    engine::Ref<Road> registeredRoad;
    engine::Ref<engine::Transform> lastMarker;  // the marker last acted on, so that the next one is a new one
    engine::Ref<engine::Transform> junctionEntry;
    int wayIndex = 0;                            // of the way taken at junctionEntry
    engine::Ref<Point> lanePoint;                // the lane point last met; held while the car manoeuvres there
    engine::Ref<engine::Transform> givingWayTo;  // the lane car (its root) a car leaving a player road lets by
  };
  // The body's glide from where it was seen onto its new spline, during a manoeuvre: a move along segments and a
  // turn, each in its own time; the manoeuvre is over when both are.
  template <class Value>
  struct Track {
    std::vector<Value> from, to;
    std::vector<float> seconds;
    int leg = 0;
    float legProgress = 0;
    bool done = true;
  };
  struct Glide {
    glm::vec3 start{0}, via{0}, end{0};
    glm::quat startTurn{1, 0, 0, 0}, endTurn{1, 0, 0, 0};
    Track<glm::vec3> move;
    Track<glm::quat> turn;
  };
  // Set up by the template: the bodies the car shows by its direction, and what it shows when it ends.
  struct BodyParts {
    engine::Ref<engine::Transform> rightBody, leftBody;
    engine::Ref<engine::GameObject> endSign;
    std::vector<std::string> breakdownIcons, crashIcons;
  };

  // The one place the phase changes; the transitions it allows are listed there.
  void setPhase(Phase next);
  static bool allowed(Phase from, Phase to);
  bool gliding() const;
  // Holds the lane point it manoeuvres at: the lane-point rules wait until it lets go.
  bool holdsPoint() const;
  // On the first half of a junction way, listed there: conflicting ways wait for it.
  bool holdsJunctionWay() const;

  // Speed and mood.
  void trackStanding();
  void drive();
  void driveAtCruiseSpeed();
  void setFollowSpeed(float speed);
  void restartReleaseBlend();
  void turnAngry();
  void calmDown();
  void rollMoodSign();
  void hideMoodSigns();
  void paint(const engine::MaterialRef& material);

  // Junctions.
  void decideAtJunctionEntry();
  void queueAtGate();
  void passMiddleOfWay();

  // The forward check, lights, conflicts and the ends.
  void checkAhead();
  bool stopsForLight(const engine::RaycastHit& hit);
  void hearOfLight(TrafficLight* light, int queuePlace);
  void goFirst();
  void countTowardsCrash();
  void countStallOnClearRoad();
  void breakDown();
  void arrive();
  // Removes the car as a crash or a breakdown: the sign shows for a second before the object goes.
  void endWith(Phase end, const std::vector<std::string>& icons);

  // Route choice.
  void enterRoad(const engine::RaycastHit& hit, bool forward);
  void enterJunction(const engine::RaycastHit& hit);
  bool junctionWayFree() const;
  // The splines the chosen way yields to; none when its junction point lists no entry for it.
  const std::vector<engine::Ref<engine::Spline>>* conflictingWays() const;
  int chooseWay(const std::vector<JunctionWay>& ways, const Point& point);
  std::vector<engine::Ref<Point>> shortestRouteFrom(const Point& point);
  // The routes in the table from the car's spawner to its target.
  std::vector<const Route*> ownRoutes() const;
  bool atSplineEnd() const;
  // Why the way choice cannot run at `point`, or empty when every reference it needs is there.
  std::string missingForWayChoice(const JunctionPoint& point) const;
  void showBody(engine::Transform* shown, engine::Transform* hidden);
  JunctionPoint* junctionPoint() const;
  void registerOnRoad(Road& road, bool enteredForward);

  // Player roads: the lane-point rules, whether the player road starting at branch point `point` lies on any of
  // the car's routes, and the three manoeuvres the rules start at a branch or end point.
  void actOnLanePoint(const engine::RaycastHit& hit);
  bool onSplineOf(const engine::RaycastHit& hit) const;
  bool playerRoadOnOwnRoutes(const Point& point) const;
  void holdPoint();
  void enterPlayerRoad(const engine::RaycastHit& hit);
  void joinOneWayRoad(const engine::RaycastHit& hit);
  void leavePlayerRoad(const engine::RaycastHit& hit);
  // Records where the body is seen and stops following; false when the manoeuvre at `point` must not go on.
  bool beginManoeuvre(const engine::RaycastHit& hit, const Point& point, bool qualifies);
  void registerOnRoadOf(const Point& point);
  void moveOnto(engine::Spline* spline, bool forward, double percent, const engine::RaycastHit& hit);
  // The body's pose on the new spline is where the glide ends; it starts where the body was seen.
  void takeTargetPose();
  // Distance centre to target over distance start to centre: the second leg's time for a unit first leg.
  float secondLegRatio() const;
  void startGlide(Phase manoeuvre, const std::vector<glm::vec3>& path, std::vector<float> moveSeconds,
                  float turnSeconds);
  void stepMove();
  void stepTurn();
  void finishMove();
  void finishTurn();
  void finishManoeuvre();
  void releaseHeldPoint();

  Phase phase_ = Phase::driving;
  Motion motion_;
  Tuning tuning_;
  Ahead ahead_;
  JunctionState junction_;
  LightState light_;
  Conflict conflict_;
  MoodState mood_;
  RouteState route_;
  Glide glide_;
  BodyParts bodies_;
};

// Puts a follower on a freshly rebuilt spline at its start, travelling forward, or at its end, travelling backward.
void putOnSpline(engine::SplineFollower& follower, engine::Spline* spline, bool forward);

}  // namespace jamless
