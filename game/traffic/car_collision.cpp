/*
 * Works out what lies ahead of a car and how the car reacts. CheckCollision casts one ray from the
 * body, sorts the hits by tag, then lets the first matching case decide: a near car, a light, a
 * pedestrian, a kill volume, a clear road, a road point. Cars also act on each other here, by
 * setting the other's speed and waiting flags. Cars that stay face to face, or stand too long at a
 * point, run up timers that end in Remove.
 */
#include <algorithm>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/renderers.h"
#include "engine/services/random.h"
#include "engine/spline/spline_follower.h"
#include "game/frame/traffic_controller.h"
#include "game/junctions/traffic_light.h"
#include "game/roads/point.h"
#include "game/roads/road.h"
#include "game/session/game_session.h"
#include "game/traffic/car_controller.h"
#include "game/traffic/car_spawner.h"

namespace jamless {

namespace {
// Matches a part of the tag, so one tag can pass several tests: a tag with both "Point" and
// "Forward" is first sorted as a point and later read as a forward road.
bool TagHas(const engine::RaycastHit& hit, std::string_view part) {
  return hit.collider && hit.collider->gameObject().tag().find(part) != std::string::npos;
}
bool TagIs(const engine::RaycastHit& hit, std::string_view tag) {
  return hit.collider && hit.collider->gameObject().tag() == tag;
}
// Height is left out because the ray runs 2 units above the body: offsets of 3 in x and 4 in z
// give 5 at any height.
float HorizontalDistance(const glm::vec3& a, const glm::vec3& b) {
  return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}
}  // namespace

void CarControllerNew::CheckCollision() {
  isCross = isCar = isLight = isPoint = isKill = false;
  if (!carModel) return;
  const float dt = engine()->time().deltaTime();
  const glm::vec3 body = carModel->position();

  CarControllerNew* other = nullptr;
  for (const engine::RaycastHit& hit :
       engine()->physics().raycastAll(body + glm::vec3(0, 2, 0), carModel->forward(), collisionWidth)) {
    if (TagHas(hit, "Car")) {
      rayCar = hit;
      isCar = true;
      engineStopTimeLeft = 0;
      engine::GameObject* root = hit.collider->gameObject().parent();
      _currentCollidedCar = root ? &root->transform() : nullptr;
      other = root ? root->getComponent<CarControllerNew>() : nullptr;
      // Ends the whole check, so below this loop isCar implies that other is not null.
      if (!other) return;
      // The light is handed back along the queue with a growing index: the car that saw it has 0,
      // the one behind it 1, the next 2.
      if (other->TouchedTrafficLight)
        SetTouchedTrafficLight(other->TouchedTrafficLight, other->MyTrafficLightIndex + 1);
      if (!other->PassingInJunction && PassingInJunction) {
        _isWaitingForAnotherCar = true;
        _girdimi = 1;
      } else if (other->PassingInJunction && other->_isWaitingForAnotherCar) {
        // The crossing car ahead is itself held up by a third car, so this one waits as well.
        if (other->_currentCollidedCar.get() != &transform()) {
          _isWaitingForAnotherCar = true;
          _girdimi = 3;
        } else if (!_isWaitingFromAnotherCarSetOutside) {
          // Both wait for each other: this one yields and lets the other go first.
          _isWaitingForAnotherCar = true;
          _girdimi = 2;
          // This also marks the other car as set from outside, which keeps it from yielding back
          // when it runs the same check.
          other->SetWaitingForAnotherCarFalse();
        }
      } else if (other->WaitingCarInOneWay.get() == this) {
        setFollowSpeed(carSpeed);
      }
    } else if (TagHas(hit, "Light")) {
      rayLight = hit;
      isLight = true;
      const engine::GameObject* lamp = hit.collider->gameObject().findChild("Light");
      IsLight2 = lamp && lamp->activeSelf();
      engineStopTimeLeft = accidentStopTimeLeft = 0;
    } else if (TagHas(hit, "Walker")) {
      rayCross = hit;
      isCross = true;
      engineStopTimeLeft = accidentStopTimeLeft = 0;
    } else if (TagHas(hit, "Kill")) {
      rayKill = hit;
      isKill = true;
      engineStopTimeLeft = accidentStopTimeLeft = 0;
      // Sent on each check that sees the kill volume, even while a car or pedestrian still holds
      // this one back. CarArrived follows only once the kill hit decides.
      GameSession::Of(*engine()).publish(CarReachedExit{transform().sequence()});
    } else if (TagHas(hit, "Point")) {
      rayPoint = hit;
      isPoint = true;
    }
  }

  // With no car, light or kill hit this falls back to rayPoint, which may be from an earlier
  // check; the tests below read dist only for a car or a light.
  const engine::RaycastHit& deciding = isCar ? rayCar : isLight ? rayLight : isKill ? rayKill : rayPoint;
  dist = HorizontalDistance(body, deciding.point);

  if (isCar && dist < 8) {
    const bool meeting = other->_currentCollidedCar.get() == &transform();
    if (PassingInJunction) {
      setFollowSpeed(InJunctionSpeed);
      if (meeting) {
        // The mark keeps this one-sided: a car that bears it skips this block in its own check.
        if (!StoppedByAnotherCar) {
          other->setFollowSpeed(0);
          other->StoppedByAnotherCar = true;
        }
        if (!other->_isWaitingForAnotherCar) _isWaitingForAnotherCar = false;
      }
      // The nearer limit comes last so that it wins: at 6.5 units the car creeps at a quarter of
      // the junction speed, at 5 a waiting car stands. If the cars are not meeting, the else
      // branch below sets 0 anyway.
      if (dist < 7) setFollowSpeed(InJunctionSpeed * 0.25f);
      if (dist < 6 && _isWaitingForAnotherCar) setFollowSpeed(0);
    }
    if (meeting) {
      other->setFollowSpeed(carSpeed);
      isAccident();
      // isAccident may just have removed this car.
      if (removed_) return;
    } else {
      // The car ahead is not looking back at this one, so this is a plain queue: stop behind it.
      setFollowSpeed(0);
    }
  } else if (isLight && LightControl(rayLight) && dist < 4) {
    setFollowSpeed(0);
  } else if (isCross) {
    setFollowSpeed(0);
  } else if (isKill) {
    GameSession::Of(*engine()).publish(CarArrived{transform().sequence(), spawnPoint, &rayKill.collider->gameObject()});
    if (lastOnTheRoad) lastOnTheRoad->DestroyCar(transform());
    if (spawnPoint) spawnPoint->RemoveCar(transform());
    engine()->destroy(gameObject());
    return;
  } else if (!isPoint) {
    // A car 8 or more units away, or a light at 4 or more, can still be in the ray here. In a
    // junction the speed is left as Drive set it.
    _isWaitingForAnotherCar = false;
    if (!WaitingInJunction && !PassingInJunction) setFollowSpeed(carSpeed);
    if (const TrafficController* traffic = GameSession::Of(*engine()).traffic;
        traffic && traffic->playerState == TrafficController::PlayerState::play)
      isEngineError();
  } else if (TagHas(rayPoint, "Forward")) {
    direction = Direction::forward;
    SetNewRoad(rayPoint, true);
  } else if (TagHas(rayPoint, "Backward")) {
    direction = Direction::backward;
    SetNewRoad(rayPoint, false);
  } else if (TagHas(rayPoint, "junction")) {
    SetNewJunction(rayPoint);
  } else if (TagIs(rayPoint, "Point") && !isInJunctionOneWay) {
    LanePointRules(rayPoint);
  }
  // isEngineError may have removed the car; going on could remove it a second time.
  if (removed_) return;

  if (isPoint && TagIs(rayPoint, "Point")) {
    // Counts up, despite its name. Car, light, walker and kill hits set it to 0 earlier in the
    // same check, so only standing with nothing but points ahead adds up to a breakdown.
    engineStopTimeLeft += dt;
    if (selectedPoint && !selectedPoint->isStart && stopTimeLeft > 5 && followSpeed() == 0 &&
        engineStopTimeLeft > engineStopTimeMax)
      EngineError();
  } else {
    engineStopTimeLeft = 0;
  }
}

// The time adds up over separate meetings: CheckCollision clears it on a light, walker or kill
// hit, but not when the road is merely clear. The point's busy marks are dropped because a removed
// car can no longer drop them itself.
void CarControllerNew::isAccident() {
  accidentStopTimeLeft += engine()->time().deltaTime();
  if (accidentStopTimeLeft <= accidentStopTimeMax) return;
  if (selectedPoint) {
    selectedPoint->isBusy = false;
    selectedPoint->isBusyForOneWay = false;
  }
  GameSession::Of(*engine()).publish(CarCrashed{transform().sequence()});
  Remove(carAccidentIcons);
}

void CarControllerNew::EngineError() {
  GameSession::Of(*engine()).publish(CarBrokeDown{transform().sequence()});
  Remove(carErrorIcons);
}

// Takes the car out of the road's and the spawner's lists at once, but destroys its object with a
// delay of 1, so the icon can be seen above it meanwhile. removed_ stops any further work on the
// car in this frame.
void CarControllerNew::Remove(const std::vector<std::string>& icons) {
  if (lastOnTheRoad) lastOnTheRoad->DestroyCar(transform());
  if (engineErrorModel) {
    if (engine::GameObject* holder = engineErrorModel->child(1); holder && !icons.empty()) {
      if (auto* image = holder->getComponent<engine::SpriteRenderer>())
        image->setSprite(icons[engine()->random().range(0, static_cast<int>(icons.size()))]);
    }
    // Puts the icon above the body, which can be shifted sideways from the root.
    const float side = carModel ? carModel->localPosition().x : 0.0f;
    engineErrorModel->transform().setLocalPosition({side, 7, 0});
    engineErrorModel->setActive(true);
  }
  if (spawnPoint) spawnPoint->RemoveCar(transform());
  removed_ = true;
  engine()->destroy(*this);
  engine()->destroy(gameObject(), 1);
}

// A standing car with a clear road: the time counted here is cleared again at the end of the same check, so this
// never ends a car by itself.
void CarControllerNew::isEngineError() {
  engineStopTimeLeft += engine()->time().deltaTime();
  if (stopTimeLeft > engineStopTimeMax && engineStopTimeLeft > engineStopTimeMax + moveResetTimeMax && follower &&
      follower->enabled() && followSpeed() > 0)
    EngineError();
}

void CarControllerNew::SetWaitingForAnotherCarFalse() {
  _isWaitingForAnotherCar = false;
  _isWaitingFromAnotherCarSetOutside = true;
  setFollowSpeed(InJunctionSpeed);
}

// Starts 1 unit behind the body, so a collisionWidth of 10 reaches 9 units ahead of it. Returns
// the transform of the collider's own object, not of the car's root, or null without a model or a
// hit.
engine::Transform* CarControllerNew::CheckNextCarInQueue() {
  if (!carModel) return nullptr;
  const glm::vec3 from = carModel->position() + glm::vec3(0, 2, 0) - carModel->forward();
  for (const engine::RaycastHit& hit : engine()->physics().raycastAll(from, carModel->forward(), collisionWidth))
    if (TagHas(hit, "Car")) return &hit.collider->transform();
  return nullptr;
}

}  // namespace jamless
