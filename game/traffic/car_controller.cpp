/*
 * Drives a car frame by frame. onFrame plays any pending junction manoeuvre, updates the mood
 * timers, lets Drive set a speed from the junction state and ends with the check of what lies
 * ahead. These steps write the same follower speed and the last write wins, so the check can stop
 * a car that Drive has just set going. A car refused at a junction is put in a gate's queue and
 * slows to a halt; ReleaseCar prepares the blend back to full speed. Long standing turns a car
 * red, and steady driving turns it back.
 */
#include "game/traffic/car_controller.h"

#include <algorithm>
#include <utility>

#include "engine/core/engine.h"
#include "engine/services/random.h"
#include "engine/spline/spline_follower.h"
#include "game/frame/traffic_controller.h"
#include "game/junctions/junction.h"
#include "game/junctions/traffic_light.h"
#include "game/levels/remote_config_manager.h"
#include "game/roads/junction_point.h"
#include "game/roads/point.h"
#include "game/session/game_session.h"

namespace jamless {

namespace {
float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
// Timers may run past 1: Lerp(10, 0, 1.3) gives 0, not a negative speed.
float Lerp(float from, float to, float t) { return from + (to - from) * Clamp01(t); }
}  // namespace

void CarControllerNew::onStart() {
  if (const auto& config = GameSession::Of(*engine()).configuration) {
    stopMaxTime = config->RemoteStopMaxTime;
    stopResetTimeMax = config->RemoteStopResetMaxTime;
  }
  _tracer = follower;
  if (follower) {
    auto remember = [this](double percent) { _lastPercent = percent; };
    follower->onBeginReached.push_back(remember);
    follower->onEndReached.push_back(remember);
  }
}

void CarControllerNew::onFrame() {
  const TrafficController* traffic = GameSession::Of(*engine()).traffic;
  if (!traffic || removed_) return;
  // The speed is set to 0 on every frame after the end, and the mood timers stand still.
  if (traffic->levelEnded()) {
    setFollowSpeed(0);
    return;
  }
  // isCar is still the result of the previous frame's check, so a car ahead pauses the manoeuvre,
  // which later goes on from where it stood.
  if (_moveInJunctionType != InJunctionType::NONE && !isCar) MoveInJuntions();
  if (_rotateInJunctionType != InJunctionType::NONE && !isCar) RotateInJunction();
  CarMovementControl();
  Drive();
  CheckCollision();
}

// Without a follower the car reads as standing, and setting a speed does nothing.
float CarControllerNew::followSpeed() const { return follower ? follower->followSpeed : 0.0f; }

void CarControllerNew::setFollowSpeed(float speed) {
  if (follower) follower->followSpeed = speed;
}

// Unlike TurnNormal this sends no CarCalmedDown, even if the car was red.
void CarControllerNew::SetFirstColor() {
  SetPaint(defaultMat);
  carType = CarType::blue;
}

void CarControllerNew::SetFollowerSpeed() { setFollowSpeed(carSpeed); }

void CarControllerNew::ReleaseCar(float passingTime, float passingRayLength) {
  PassingRayLength = passingRayLength;
  _passingTime = passingTime;
  PassingInJunction = true;
  // The blend starts at the release, also for a car whose passing zone already counted it as crossing.
  _passingInJunctionElepsedTime = 0;
  engine()->after(*this, passingTime, [this] { SetPassingInJunctionFalse(); });
}

// Only puts the blend back to its start; PassingInJunction itself stays as it is.
void CarControllerNew::SetPassingInJunctionFalse() { _passingInJunctionElepsedTime = 0; }

// A moving car asks for its normal paint every frame; a body already in it is left alone. Nothing else paints the
// bodies, so the paint last given stands for both without reading their renderers.
void CarControllerNew::SetPaint(const engine::MaterialRef& material) {
  if (paint_ && paint_ == material) return;
  paint_ = material;
  for (engine::MeshRenderer* mesh : {carMesh.get(), carMesh2.get()})
    if (mesh && mesh->material() != material) mesh->setMaterial(material);
}

// One frame of a segmented interpolation; true once its last segment is done.
template <class Value, class Mix, class Apply>
bool StepSegments(const std::vector<Value>& from, const std::vector<Value>& to, const std::vector<float>& times,
                  int& index, float& elapsed, float dt, Mix mix, Apply apply) {
  // The shortest list sets the number of segments, and empty lists count as done at once. A call
  // advances at most one segment: with a time of 0.5 and a dt of 0.25, each segment takes two
  // calls. Whatever runs over 1 is dropped, and the clamp lands the value exactly on its target.
  const int count = static_cast<int>(std::min({from.size(), to.size(), times.size()}));
  if (index < count) {
    elapsed += dt / times[index];
    apply(mix(from[index], to[index], Clamp01(elapsed)));
    if (elapsed >= 1) {
      elapsed = 0;
      ++index;
    }
  }
  return index >= count;
}

void CarControllerNew::MoveInJuntions() {
  auto place = [this](const glm::vec3& at) {
    if (carModel) carModel->setPosition(at);
  };
  if (!StepSegments(
          _startPositions, _targetPositions, _moveTimes, _moveIndex, _moveInJunctionElapsedTime,
          engine()->time().deltaTime(), [](auto a, auto b, float t) { return glm::mix(a, b, t); }, place))
    return;
  // The type is cleared before the call, so a new manoeuvre begun inside it would not be wiped out
  // afterwards.
  ManoeuvreMoved(std::exchange(_moveInJunctionType, InJunctionType::NONE));
}

void CarControllerNew::RotateInJunction() {
  auto turn = [this](const glm::quat& to) {
    if (carModel) carModel->setRotation(to);
  };
  if (!StepSegments(
          _startRotations, _targetRotations, _rotateTimes, _rotateIndex, _rotateInJunctionElapsedTime,
          engine()->time().deltaTime(), [](auto a, auto b, float t) { return glm::slerp(a, b, t); }, turn))
    return;
  ManoeuvreTurned(std::exchange(_rotateInJunctionType, InJunctionType::NONE));
}

// The timers count up, despite their names. Moving means that the root's position has changed at
// all since the last frame.
void CarControllerNew::CarMovementControl() {
  const float dt = engine()->time().deltaTime();
  const glm::vec3 position = transform().position();
  if (position != lastCarPosition) {
    lastCarPosition = position;
    moveResetTimeLeft += dt;
    engineStopTimeLeft = 0;
    // A short creep does not wipe out the standing time: a car that stood for 8 s and moves for
    // less than moveResetTimeMax goes on counting from 8.
    if (moveResetTimeLeft > moveResetTimeMax) stopTimeLeft = 0;
    stopResetTimeLeft += dt;
    if (stopResetTimeLeft > stopResetTimeMax) {
      TurnNormal();
      moveResetTimeLeft = 0;
    } else if (stopResetTimeLeft > stopResetTimeMax * 0.5f) {
      // Signs go at half the time and the red paint at the full time: with a stopResetTimeMax of
      // 4, after 2 and 4 s of unbroken movement.
      HideMoodSigns();
      if (SamedsCode) emojiStartTimer = 0;
    }
    return;
  }
  moveResetTimeLeft = 0;
  stopTimeLeft += dt;
  stopResetTimeLeft = 0;
  // The bonus holds back the anger but not the clock, so a car may turn red as soon as its bonus
  // ends.
  if (_LightBonusAdded || stopTimeLeft <= stopMaxTime) return;
  TurnRed();
  ShowMoodSign();
}

void CarControllerNew::TurnNormal() {
  SetPaint(defaultMat);
  // Called on every frame of a long drive, so the old carType is tested before it is overwritten;
  // that way the event goes out only on the change from red.
  if (carType == CarType::red) GameSession::Of(*engine()).publish(CarCalmedDown{transform().sequence()});
  carType = CarType::blue;
}

void CarControllerNew::TurnRed() {
  SetPaint(redCarMat);
  if (carType != CarType::red) GameSession::Of(*engine()).publish(CarTurnedAngry{transform().sequence()});
  carType = CarType::red;
}

void CarControllerNew::HideMoodSigns() {
  for (const auto& sign : emojis) {
    if (!sign || !sign->activeSelf()) continue;
    sign->setActive(false);
    isEmojiActivate = false;
  }
}

// One red episode rolls for a sign at most once.
void CarControllerNew::ShowMoodSign() {
  if (SamedsCode) {
    emojiStartTimer += engine()->time().deltaTime();
    if (emojiStartTimer <= emojiStartTimerBase) return;
  }
  if (isEmojiActivate || emojis.empty()) return;
  isEmojiActivate = true;
  HideMoodSigns();
  engine::Random& random = engine()->random();
  const int chosen = random.range(0, static_cast<int>(emojis.size()));
  // The index drawn above relies on range leaving out its upper end, so here 0 to 29 out of 0 to
  // 99 show the sign, about three times in ten.
  const bool shown = random.range(0, 100) < 30;
  engine::GameObject* sign = emojis[chosen];
  if (!sign) return;
  if (shown) sign->setActive(true);
  if (carModel) sign->transform().setPosition(carModel->position() + glm::vec3(0, 5, 0));
}

void CarControllerNew::Drive() {
  const float dt = engine()->time().deltaTime();
  if (WaitingInJunction) {
    // PassingTimeInJunction grows by 0.75 to 0.85 per second, so from 0 the car comes to rest in
    // about 1.2 to 1.3 s. The return keeps the rest of Drive, including the bonus clock, on hold
    // while the car waits.
    _slowingFactor = engine()->random().range(0.75f, 0.85f);
    PassingTimeInJunction += dt * _slowingFactor;
    setFollowSpeed(Lerp(carSpeed, 0, PassingTimeInJunction));
    return;
  }
  if (PassingInJunction) {
    // Without a passing time (marked passing by a zone, never released) the blend is already over.
    _passingInJunctionElepsedTime += _passingTime > 0 ? dt / _passingTime : 1.0f;
    // With speeds of 4 in the junction and 8 outside, a car half-way through its passing time gets
    // 6. The value lasts only in the isInJunctionStep2 branch; the others below set their own
    // speed.
    setFollowSpeed(Lerp(InJunctionSpeed, carSpeed, _passingInJunctionElepsedTime));
  } else {
    _isNewReleased = false;
  }
  if (_LightBonusAdded) {
    _lightBonusElapsedTime += dt;
    // The elapsed time is not put back to 0 here, and SetTouchedTrafficLight needs it at 0 to
    // grant a bonus, so the end of one bonus does not open the way to another.
    if (_lightBonusElapsedTime >= _lightBonusTime) _LightBonusAdded = false;
  }

  if (isInJunction) {
    // Asked once, on entry. A refused car does not ask again: from the next frame it stays in the
    // waiting branch above for as long as WaitingInJunction is set.
    const bool free = isJunctionSuitable();
    isInJunction = false;
    isInJunctionStep2 = true;
    setFollowSpeed(InJunctionSpeed);
    if (free) return;
    WaitingInJunction = true;
    if (!juntionPointTransfom) return;
    if (JunctionPoint* point = crossedJunctionPoint(); point && point->MyJunction)
      point->MyJunction->AddCarController(*this);
    if (auto* gate = juntionPointTransfom->gameObject().getComponent<JunctionGate>(); gate && gate->MyJunction)
      gate->MyJunction->AddToQueue(*this, gate->GateNumber);
  } else if (isInJunctionStep2) {
    if (!PassingInJunction) setFollowSpeed(carSpeed);
    // Past half-way the car leaves the list of cars on its way through the junction, so it no
    // longer counts as occupying it.
    if (follower && follower->percent() > 0.5) {
      if (JunctionPoint* point = crossedJunctionPoint();
          point && selectedPointIndex < static_cast<int>(point->junctionRoads.size()))
        std::erase_if(point->junctionRoads[selectedPointIndex].inCars,
                      [this](const auto& car) { return car.get() == &transform(); });
      isInJunctionStep2 = false;
    }
  } else if (isInJunctionOneWayStep2) {
    setFollowSpeed(carSpeed);
    // The point is freed as soon as the car has made any progress on its new path.
    if (follower && follower->percent() > 0) {
      if (selectedPoint) selectedPoint->isBusy = false;
      isInJunctionOneWay = false;
      isInJunctionOneWayStep2 = false;
    }
  } else {
    setFollowSpeed(carSpeed);
  }
}

// More than a test: a light that is active and not green is also registered, with index 0 for the
// car that sees it itself. A car already crossing ignores lights, so it does not stop inside the
// junction.
bool CarControllerNew::LightControl(const engine::RaycastHit& hit) {
  if (PassingInJunction || !hit.collider) return false;
  TrafficLight* light = hit.collider->gameObject().getComponentInParent<TrafficLight>();
  if (!light || !light->isActivate || light->type == TrafficLight::Type::green) return false;
  SetTouchedTrafficLight(light, 0);
  return true;
}

void CarControllerNew::SetTouchedTrafficLight(TrafficLight* trafficLight, int lightIndex) {
  // Needs a light other than the current one, no bonus time used yet, and a place near enough to
  // the front of the queue.
  if (trafficLight != TouchedTrafficLight.get() && _lightBonusElapsedTime <= 0 &&
      lightIndex <= _maxCarTrafficLightIndex) {
    TouchedTrafficLight = trafficLight;
    _LightBonusAdded = true;
    // For a light of type A and a B green time of 10 s the bonus is 13 s. Without a
    // LightController above the light, the earlier bonus time stands.
    if (trafficLight) {
      // The bonus lasts one green phase of the other group, plus 3 s.
      if (auto* cycle = trafficLight->gameObject().getComponentInParent<LightController>())
        _lightBonusTime = (trafficLight->lightType == TrafficLight::LightType::A ? cycle->BTypeLightGreenTime
                                                                                 : cycle->ATypeLightGreenTime) +
                          3;
    }
  }
  // Stored even when the light was not taken, since the car behind derives its own index from this
  // one.
  MyTrafficLightIndex = lightIndex;
}

}  // namespace jamless
