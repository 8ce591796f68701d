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

// Drives one car: the spline follower moves the root, this chooses path, direction and follow speed. Every frame:
// one-way interpolations, waiting state, speed choice, and last the forward check, which has the final word.
class Car : public engine::ComponentOf<Car> {
 public:
  enum class Direction : std::int32_t { forward = 0, backward = 1, none = 2 };
  enum class Mood : std::int32_t { calm = 0, angry = 1 };
  enum class Manoeuvre : std::uint8_t { none = 0, enterPlayerRoad = 1, joinOneWayRoad = 2, leavePlayerRoad = 3 };

  // Read or written in every frame of a car, kept together so that a frame touches few cache lines.
  engine::Ref<engine::SplineFollower> follower;
  engine::Ref<engine::Transform> body;
  engine::MaterialRef calmPaint;
  glm::vec3 lastSeenPosition{0};
  float cruiseSpeed = 5;
  float lookAheadLength = 5;
  float junctionSpeed = 9;
  float standingSeconds = 0;
  float movingSeconds = 0;
  float movingToClearSeconds = 0;
  float clearStandingAfterSeconds = 0.5f;
  float angryAfterSeconds = 5;
  float calmAfterSeconds = 0.5f;
  float stallSeconds = 0;
  float breakDownAfterSeconds = 3;
  float meetingSeconds = 0;
  float moodSignSeconds = 0;
  float releaseBlendProgress = 0;
  float releaseBlendSeconds = 0;
  float lightBonusSeconds = 5;
  float lightBonusElapsedSeconds = 0;
  bool sawCar = false, sawLight = false, sawMarker = false, sawArrival = false, sawPedestrian = false;
  bool atJunctionEntry = false;
  bool crossingJunction = false;
  bool manoeuvring = false;
  bool manoeuvreDone = false;
  bool queuedAtGate = false;
  bool inJunctionBox = false;
  bool heldByOtherCar = false;
  bool yielding = false;
  bool toldToGoFirst = false;
  bool hasLightBonus = false;
  bool moodSignRolled = false;
  Manoeuvre moving = Manoeuvre::none;
  Manoeuvre turning = Manoeuvre::none;
  Mood mood = Mood::calm;
  // The forward check measures from it when the ray met nothing else.
  engine::RaycastHit markerHit;

 private:
  // Read in every frame too, so kept with the fields above.
  bool ended_ = false;         // ended as an accident or a breakdown; the component goes at the end of the frame
  engine::MaterialRef paint_;  // the bodies' paint as paint last left it

 public:
  // Movement and identity.
  Direction direction = Direction::none;
  engine::Ref<CarSpawner> spawnPoint;
  engine::Ref<engine::Transform> target;

  // Bodies and visuals.
  engine::Ref<engine::Transform> leftBody, rightBody;
  engine::Ref<engine::GameObject> endSign;
  engine::Ref<engine::MeshRenderer> rightMesh, leftMesh;
  engine::MaterialRef angryPaint;
  std::vector<engine::Ref<engine::GameObject>> moodSigns;
  std::vector<std::string> breakdownIcons, crashIcons;
  float moodSignAfterSeconds = 1.5f;

  // Road tracking and route choice.
  engine::Ref<engine::Transform> lastMarker;
  engine::Ref<Road> registeredRoad;
  int wayIndex = 0;
  engine::Ref<Point> lanePoint;
  engine::Ref<engine::Transform> junctionEntry;

  // Junction state.
  bool onPlayerRoad = false;
  float queueBrake = 0;
  engine::Ref<Car> givingWayTo;
  engine::Ref<engine::Transform> carAhead;

  // One-way manoeuvres.
  glm::quat manoeuvreFromTurn{1, 0, 0, 0}, manoeuvreToTurn{1, 0, 0, 0};
  glm::vec3 manoeuvreFrom{0}, manoeuvreVia{0}, manoeuvreTo{0};
  std::vector<glm::vec3> moveFrom, moveTo;
  int moveLeg = 0;
  std::vector<float> moveSeconds;
  std::vector<glm::quat> turnFrom, turnTo;
  int turnLeg = 0;
  std::vector<float> turnSeconds;
  float moveLegProgress = 0;
  float turnLegProgress = 0;
  bool moveDone = false;
  bool turnDone = false;

  // Waiting state.
  float crashAfterSeconds = 3;

  // Traffic lights.
  int lightQueuePlace = 0;
  engine::Ref<TrafficLight> metLight;
  bool metPlacedLight = false;

  // Forward-ray results.
  engine::RaycastHit carHit, lightHit, arrivalHit;  // markerHit is with the fields of every frame

  void onStart() override;
  void onFrame() override;

  // Driving and waiting.
  void paintCalm();
  void driveAtCruiseSpeed();
  void release(float blendSeconds);
  void restartReleaseBlend();
  void hearOfLight(TrafficLight* trafficLight, int lightIndex);
  bool stopsForLight(const engine::RaycastHit& hit);
  void trackStanding();
  void drive();

  // Forward check, conflicts and removal.
  void checkAhead();
  void countTowardsCrash();
  void breakDown();
  void countStallOnClearRoad();
  void goFirst();

  // Route choice.
  void enterRoad(const engine::RaycastHit& hit, bool isForward);
  void enterJunction(const engine::RaycastHit& hit);
  bool junctionWayFree() const;
  // The splines the chosen way yields to; none when its junction point lists no entry for it.
  const std::vector<engine::Ref<engine::Spline>>* conflictingWays() const;
  int chooseWay(const std::vector<JunctionWay>& waylist, const Point& point);
  std::vector<engine::Ref<Point>> shortestRouteFrom(const Point& point);
  static std::vector<engine::Ref<Point>> restOfRoute(const std::vector<engine::Ref<Point>>& list,
                                                     const Point& currentPoint);
  bool onSplineOf(const engine::RaycastHit& hit) const;

  // One-way roads: whether the player road starting at branch point `point` lies on any of the car's routes, and
  // the three manoeuvres the lane-point rules start at a branch or end point.
  bool playerRoadOnOwnRoutes(const Point& point) const;
  void enterPlayerRoad(const engine::RaycastHit& hit);
  void joinOneWayRoad(const engine::RaycastHit& hit);
  void leavePlayerRoad(const engine::RaycastHit& hit);

  // The follow speed, or 0 without a follower.
  float followSpeed() const;
  void setFollowSpeed(float speed);

 private:
  // Ends of a one-way manoeuvre's move and turn; the one that comes second finishes it.
  void finishManoeuvre(Manoeuvre type);
  void finishMove(Manoeuvre type);
  void finishTurn(Manoeuvre type);
  void stepMove();
  void stepTurn();
  void turnAngry();
  void calmDown();
  void rollMoodSign();
  void hideMoodSigns();
  void paint(const engine::MaterialRef& material);
  void actOnLanePoint(const engine::RaycastHit& hit);
  void stopAndHoldPoint();
  // Records where the body is seen and stops following; false when the manoeuvre at `point` must not go on.
  bool beginManoeuvre(const engine::RaycastHit& hit, const Point& point, bool qualifies);
  void registerOnRoadOf(const Point& point);
  void moveOnto(engine::Spline* spline, bool forward, double percent, const engine::RaycastHit& hit);
  // The body's pose on the new spline is where the glide ends; it starts where the body was seen.
  void takeTargetPose();
  // Distance centre to target over distance start to centre: the second leg's time for a unit first leg.
  float secondLegRatio() const;
  void startManoeuvre(Manoeuvre type, const std::vector<glm::vec3>& path, std::vector<float> moveTimes,
                      float rotateTime);
  // The routes in the table from the car's spawner to its target.
  std::vector<const Route*> ownRoutes() const;
  // Removes the car as an accident or a breakdown: the sign shows for a second before the object goes.
  void endWith(const std::vector<std::string>& icons);
  bool atSplineEnd() const;
  // Why the exit choice cannot run at `point`, or empty when every reference it needs is there.
  std::string missingForWayChoice(const JunctionPoint& point) const;
  void showBody(engine::Transform* shown, engine::Transform* hidden);
  JunctionPoint* junctionPoint() const;
};

// Puts a follower on a freshly rebuilt spline at its start, travelling forward, or at its end, travelling backward.
void putOnSpline(engine::SplineFollower& follower, engine::Spline* spline, bool forward);

}  // namespace jamless
