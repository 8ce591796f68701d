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
struct JunctionWays;
class Point;
class Road;
class TrafficLight;
struct RouteChild;

// One route candidate through a junction, from the point in front of it to the route's end.
struct TargetPointList {
  std::vector<engine::Ref<Point>> list;
  float trafficValue = 0;
  bool isMoreNearest = false;
};

// Drives one car: the spline follower moves the root, this chooses path, direction and follow speed. Every frame:
// one-way interpolations, waiting state, speed choice, and last the forward check, which has the final word.
class CarControllerNew : public engine::ComponentOf<CarControllerNew> {
 public:
  enum class Direction : std::int32_t { forward = 0, backward = 1, none = 2 };
  enum class CarType : std::int32_t { blue = 0, red = 1 };
  enum class InJunctionType : std::uint8_t {
    NONE = 0,
    ENTER_TO_ONE_WAY = 1,
    ONE_WAY_TO_ONE_WAY = 2,
    EXIT_FROM_ONE_WAY = 3
  };

  // Read or written in every frame of a car, kept together so that a frame touches few cache lines.
  engine::Ref<engine::SplineFollower> follower;
  engine::Ref<engine::Transform> carModel;
  engine::MaterialRef defaultMat;
  glm::vec3 lastCarPosition{0};
  float carSpeed = 5;
  float collisionWidth = 5;
  float InJunctionSpeed = 9;
  float dist = 0;
  float stopTimeLeft = 0;
  float stopResetTimeLeft = 0;
  float moveResetTimeLeft = 0;
  float moveResetTimeMax = 0.5f;
  float stopMaxTime = 5;
  float stopResetTimeMax = 0.5f;
  float engineStopTimeLeft = 0;
  float engineStopTimeMax = 3;
  float accidentStopTimeLeft = 0;
  float emojiStartTimer = 0;
  float _passingInJunctionElepsedTime = 0;
  float _passingTime = 0;
  float _lightBonusTime = 5;
  float _lightBonusElapsedTime = 0;
  bool isCar = false, isLight = false, isPoint = false, isKill = false, isCross = false;
  bool isInJunction = false;
  bool isInJunctionStep2 = false;
  bool isInJunctionOneWay = false;
  bool isInJunctionOneWayStep2 = false;
  bool WaitingInJunction = false;
  bool PassingInJunction = false;
  bool StoppedByAnotherCar = false;
  bool _isWaitingForAnotherCar = false;
  bool _isWaitingFromAnotherCarSetOutside = false;
  bool _isNewReleased = false;
  bool _LightBonusAdded = false;
  bool isEmojiActivate = false;
  bool SamedsCode = true;
  InJunctionType _moveInJunctionType = InJunctionType::NONE;
  InJunctionType _rotateInJunctionType = InJunctionType::NONE;
  CarType carType = CarType::blue;
  // The forward check measures from it when the ray met nothing else.
  engine::RaycastHit rayPoint;

 private:
  // Read in every frame too, so kept with the fields above.
  bool removed_ = false;       // ended as an accident or a breakdown; the component goes at the end of the frame
  engine::MaterialRef paint_;  // the bodies' paint as SetPaint last left it

 public:
  // Movement and identity.
  engine::Ref<engine::SplineFollower> _tracer;
  double _lastPercent = 0;
  std::uint32_t collisionLayerMask = ~0u;
  Direction direction = Direction::none;
  engine::Ref<CarSpawner> spawnPoint;
  engine::Ref<engine::Transform> target;
  engine::MaterialRef lineDefaultMat;

  // Bodies and visuals.
  engine::Ref<engine::Transform> leftCar, rightCar;
  engine::Ref<engine::GameObject> engineErrorModel;
  engine::Ref<engine::MeshRenderer> carMesh, carMesh2;
  engine::MaterialRef redCarMat;
  std::vector<engine::Ref<engine::GameObject>> emojis;
  std::vector<std::string> carErrorIcons, carAccidentIcons;
  float emojiStartTimerBase = 1.5f;
  std::vector<engine::Ref<engine::MeshRenderer>> ActiveRenderers;

  // Road tracking and route choice.
  engine::Ref<engine::Transform> lastCollisionPoint;
  engine::Ref<Road> lastOnTheRoad;
  std::vector<TargetPointList> allTargets;
  int selectedPointIndex = 0;
  engine::Ref<Point> selectedPoint;
  engine::Ref<engine::Transform> juntionPointTransfom;

  // Junction state.
  bool isStayOneWayJunction = false;
  bool OppenentEqual = false;
  float PassingTimeInJunction = 0;
  float _slowingFactor = 0.75f;
  float PassingRayLength = 2;
  engine::Ref<CarControllerNew> WaitingCarInOneWay;
  float NewReleasedCloseTime = 2;
  int _collisionCount = 0;
  engine::Ref<engine::Transform> _prevCollidedCar;
  int _girdimi = 0;
  engine::Ref<engine::Transform> _currentCollidedCar;

  // One-way manoeuvres.
  glm::quat initialRotation{1, 0, 0, 0}, lastRotation{1, 0, 0, 0}, centerRotation{1, 0, 0, 0};
  glm::vec3 initialPosition{0}, centerPosition{0}, lastPosition{0};
  std::vector<glm::vec3> _startPositions, _targetPositions;
  int _moveIndex = 0;
  std::vector<float> _moveTimes;
  std::vector<glm::quat> _startRotations, _targetRotations;
  int _rotateIndex = 0;
  std::vector<float> _rotateTimes;
  float _moveInJunctionElapsedTime = 0;
  float _rotateInJunctionElapsedTime = 0;
  bool isEnterToOneWayCompleteMove = false;
  bool isEnterToOneWayCompletRotation = false;

  // Waiting state.
  float accidentStopTimeMax = 3;

  // Traffic lights.
  int _maxCarTrafficLightIndex = 7;
  int MyTrafficLightIndex = 0;
  engine::Ref<TrafficLight> TouchedTrafficLight;
  bool IsLight2 = false;
  float _waitingElapsed = 0;

  // Forward-ray results.
  engine::RaycastHit rayCar, rayLight, rayKill, rayCross;  // rayPoint is with the fields of every frame

  // Diagnostics.
  double carEndPointValueTOP = 0;
  std::string kavsakTipi;

  void onStart() override;
  void onFrame() override;

  // Driving and waiting.
  void SetFirstColor();
  void SetFollowerSpeed();
  void ReleaseCar(float passingTime, float passingRayLength);
  void SetPassingInJunctionFalse();
  void SetTouchedTrafficLight(TrafficLight* trafficLight, int lightIndex);
  bool LightControl(const engine::RaycastHit& hit);
  void CarMovementControl();
  void Drive();

  // Forward check, conflicts and removal.
  void CheckCollision();
  void isAccident();
  void EngineError();
  void isEngineError();
  void SetWaitingForAnotherCarFalse();
  engine::Transform* CheckNextCarInQueue();

  // Route choice.
  void SetNewRoad(const engine::RaycastHit& hit, bool isForward);
  void SetNewJunction(const engine::RaycastHit& hit);
  bool isJunctionSuitable() const;
  // The splines the chosen way yields to; none when its junction point lists no entry for it.
  const std::vector<engine::Ref<engine::Spline>>* GetWaitRoadSplines() const;
  int FindNearestRoad(const std::vector<JunctionWays>& waylist, const Point& point);
  std::vector<engine::Ref<Point>> GetNeareastRoute(const Point& point);
  static std::vector<engine::Ref<Point>> ClipRoute(const std::vector<engine::Ref<Point>>& list,
                                                   const Point& currentPoint);
  static float GetTrafficTotalValue(const std::vector<engine::Ref<Point>>& currentlist);
  int GetLowTrafficRoute() const;
  int GetTrafficValue() const;
  float GetListTrafficValue(const std::vector<engine::Ref<Point>>& list) const;
  static bool isListsSame(const std::vector<engine::Ref<Point>>& list1, const std::vector<engine::Ref<Point>>& list2);
  static void AddListToOtherList(std::vector<engine::Ref<Point>>& list, const std::vector<engine::Ref<Point>>& other);
  static bool isPointInOurRoad(const Point& juntionPoint, const engine::Transform* neareastPoint);
  bool isCarSplineSamePointSpline(const engine::RaycastHit& hit) const;

  // One-way roads: whether the player road starting at branch point `point` lies on any of the car's routes, and
  // the three manoeuvres the lane-point rules start at a branch or end point.
  bool isOneWayInOurRoutes(const Point& point) const;
  void SetNewOneWayRoad(const engine::RaycastHit& hit);
  void SetNewOneWayToOneWayRoad(const engine::RaycastHit& hit);
  void ExitOneWayRoad(const engine::RaycastHit& hit);

  // The follow speed, or 0 without a follower.
  float followSpeed() const;
  void setFollowSpeed(float speed);

 private:
  // Ends of a one-way manoeuvre's move and turn; the one that comes second finishes it.
  void FinishManoeuvre(InJunctionType type);
  void ManoeuvreMoved(InJunctionType type);
  void ManoeuvreTurned(InJunctionType type);
  void MoveInJuntions();
  void RotateInJunction();
  void TurnRed();
  void TurnNormal();
  void ShowMoodSign();
  void HideMoodSigns();
  void SetPaint(const engine::MaterialRef& material);
  void LanePointRules(const engine::RaycastHit& hit);
  void StopAndMark();
  // Records where the body is seen and stops following; false when the manoeuvre at `point` must not go on.
  bool BeginManoeuvre(const engine::RaycastHit& hit, const Point& point, bool qualifies);
  void RegisterOnRoadOf(const Point& point);
  void PutTracer(engine::Spline* spline, bool forward, double percent, const engine::RaycastHit& hit);
  // The body's pose on the new spline is where the glide ends; it starts where the body was seen.
  void TakeTargetPose();
  // Distance centre to target over distance start to centre: the second leg's time for a unit first leg.
  float SecondLegRatio() const;
  void StartManoeuvre(InJunctionType type, const std::vector<glm::vec3>& path, std::vector<float> moveTimes,
                      float rotateTime);
  // The routes in the table from the car's spawner to its target.
  std::vector<const RouteChild*> OwnRoutes() const;
  // Removes the car as an accident or a breakdown: the sign shows for a second before the object goes.
  void Remove(const std::vector<std::string>& icons);
  bool isAtSplineEnd() const;
  // Why the exit choice cannot run at `point`, or empty when every reference it needs is there.
  std::string MissingForExitChoice(const JunctionPoint& point) const;
  void ShowBody(engine::Transform* body, engine::Transform* hidden);
  JunctionPoint* crossedJunctionPoint() const;
};

// Puts a follower on a freshly rebuilt spline at its start, travelling forward, or at its end, travelling backward.
void PutOnSpline(engine::SplineFollower& follower, engine::Spline* spline, bool forward);

}  // namespace jamless
