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
#include "game/traffic/car.h"
#include "game/traffic/car_spawner.h"

namespace jamless {

namespace {
bool tagHas(const engine::RaycastHit& hit, std::string_view part) {
  return hit.collider && hit.collider->gameObject().tag().find(part) != std::string::npos;
}
bool tagIs(const engine::RaycastHit& hit, std::string_view tag) {
  return hit.collider && hit.collider->gameObject().tag() == tag;
}
float horizontalDistance(const glm::vec3& a, const glm::vec3& b) {
  return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}
}  // namespace

void Car::checkAhead() {
  sawPedestrian = sawCar = sawLight = sawMarker = sawArrival = false;
  if (!body) return;
  const float dt = engine()->time().deltaTime();
  const glm::vec3 from = body->position();

  Car* other = nullptr;
  for (const engine::RaycastHit& hit :
       engine()->physics().raycastAll(from + glm::vec3(0, 2, 0), body->forward(), lookAheadLength)) {
    if (tagHas(hit, "Car")) {
      carHit = hit;
      sawCar = true;
      stallSeconds = 0;
      engine::GameObject* root = hit.collider->gameObject().parent();
      carAhead = root ? &root->transform() : nullptr;
      other = root ? root->getComponent<Car>() : nullptr;
      if (!other) return;
      if (other->metLight)
        hearOfLight(other->metLight, other->lightQueuePlace + 1);
      if (!other->inJunctionBox && inJunctionBox) {
        yielding = true;
      } else if (other->inJunctionBox && other->yielding) {
        if (other->carAhead.get() != &transform()) {
          yielding = true;
        } else if (!toldToGoFirst) {
          // Both wait for each other: this one yields and lets the other go first.
          yielding = true;
          other->goFirst();
        }
      } else if (other->givingWayTo.get() == this) {
        setFollowSpeed(cruiseSpeed);
      }
    } else if (tagHas(hit, "Light")) {
      lightHit = hit;
      sawLight = true;
      const engine::GameObject* lamp = hit.collider->gameObject().findChild("Light");
      metPlacedLight = lamp && lamp->activeSelf();
      stallSeconds = meetingSeconds = 0;
    } else if (tagHas(hit, "Walker")) {
      sawPedestrian = true;
      stallSeconds = meetingSeconds = 0;
    } else if (tagHas(hit, "Kill")) {
      arrivalHit = hit;
      sawArrival = true;
      stallSeconds = meetingSeconds = 0;
      GameSession::Of(*engine()).publish(CarReachedExit{transform().sequence()});
    } else if (tagHas(hit, "Point")) {
      markerHit = hit;
      sawMarker = true;
    }
  }

  const engine::RaycastHit& deciding = sawCar ? carHit : sawLight ? lightHit : sawArrival ? arrivalHit : markerHit;
  const float dist = horizontalDistance(from, deciding.point);

  if (sawCar && dist < 8) {
    const bool meeting = other->carAhead.get() == &transform();
    if (inJunctionBox) {
      setFollowSpeed(junctionSpeed);
      if (meeting) {
        if (!heldByOtherCar) {
          other->setFollowSpeed(0);
          other->heldByOtherCar = true;
        }
        if (!other->yielding) yielding = false;
      }
      if (dist < 7) setFollowSpeed(junctionSpeed * 0.25f);
      if (dist < 6 && yielding) setFollowSpeed(0);
    }
    if (meeting) {
      other->setFollowSpeed(cruiseSpeed);
      countTowardsCrash();
      if (ended_) return;
    } else {
      setFollowSpeed(0);
    }
  } else if (sawLight && stopsForLight(lightHit) && dist < 4) {
    setFollowSpeed(0);
  } else if (sawPedestrian) {
    setFollowSpeed(0);
  } else if (sawArrival) {
    GameSession::Of(*engine()).publish(CarArrived{transform().sequence(), spawnPoint, &arrivalHit.collider->gameObject()});
    if (registeredRoad) registeredRoad->unregisterCar(transform());
    if (spawnPoint) spawnPoint->forgetCar(transform());
    engine()->destroy(gameObject());
    return;
  } else if (!sawMarker) {
    yielding = false;
    if (!queuedAtGate && !inJunctionBox) setFollowSpeed(cruiseSpeed);
    if (const TrafficController* traffic = GameSession::Of(*engine()).traffic;
        traffic && traffic->playerState == TrafficController::PlayerState::play)
      countStallOnClearRoad();
  } else if (tagHas(markerHit, "Forward")) {
    direction = Direction::forward;
    enterRoad(markerHit, true);
  } else if (tagHas(markerHit, "Backward")) {
    direction = Direction::backward;
    enterRoad(markerHit, false);
  } else if (tagHas(markerHit, "junction")) {
    enterJunction(markerHit);
  } else if (tagIs(markerHit, "Point") && !manoeuvring) {
    actOnLanePoint(markerHit);
  }
  if (ended_) return;

  if (sawMarker && tagIs(markerHit, "Point")) {
    stallSeconds += dt;
    if (lanePoint && !lanePoint->startsPlayerRoad && standingSeconds > 5 && followSpeed() == 0 &&
        stallSeconds > breakDownAfterSeconds)
      breakDown();
  } else {
    stallSeconds = 0;
  }
}

void Car::countTowardsCrash() {
  meetingSeconds += engine()->time().deltaTime();
  if (meetingSeconds <= crashAfterSeconds) return;
  if (lanePoint) {
    lanePoint->isBusy = false;
    lanePoint->laneCarAtPoint = false;
  }
  GameSession::Of(*engine()).publish(CarCrashed{transform().sequence()});
  endWith(crashIcons);
}

void Car::breakDown() {
  GameSession::Of(*engine()).publish(CarBrokeDown{transform().sequence()});
  endWith(breakdownIcons);
}

void Car::endWith(const std::vector<std::string>& icons) {
  if (registeredRoad) registeredRoad->unregisterCar(transform());
  if (endSign) {
    if (engine::GameObject* holder = endSign->child(1); holder && !icons.empty()) {
      if (auto* image = holder->getComponent<engine::SpriteRenderer>())
        image->setSprite(icons[engine()->random().range(0, static_cast<int>(icons.size()))]);
    }
    const float side = body ? body->localPosition().x : 0.0f;
    endSign->transform().setLocalPosition({side, 7, 0});
    endSign->setActive(true);
  }
  if (spawnPoint) spawnPoint->forgetCar(transform());
  ended_ = true;
  engine()->destroy(*this);
  engine()->destroy(gameObject(), 1);
}

// A standing car with a clear road: the time counted here is cleared again at the end of the same check, so this
// never ends a car by itself.
void Car::countStallOnClearRoad() {
  stallSeconds += engine()->time().deltaTime();
  if (standingSeconds > breakDownAfterSeconds && stallSeconds > breakDownAfterSeconds + clearStandingAfterSeconds && follower &&
      follower->enabled() && followSpeed() > 0)
    breakDown();
}

void Car::goFirst() {
  yielding = false;
  toldToGoFirst = true;
  setFollowSpeed(junctionSpeed);
}

}  // namespace jamless
