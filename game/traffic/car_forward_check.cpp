/*
 * Decides how fast a car may go and what it does next, from a ray cast ahead of its body. The scan
 * first records the hits by kind and settles who yields to whom; a chain of priorities then picks
 * one response, to a near car, a light, a pedestrian, an arrival, a clear road or a marker, in
 * that order. Two cars that meet write to each other's state here, so it matters which is checked
 * first. Once a car has ended, the rest of its check must not run.
 */
#include <algorithm>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/renderers.h"
#include "engine/services/random.h"
#include "engine/spline/spline_follower.h"
#include "game/junctions/traffic_light.h"
#include "game/roads/car_spawner.h"
#include "game/roads/point.h"
#include "game/roads/ray_target.h"
#include "game/roads/road.h"
#include "game/session/game_session.h"
#include "game/traffic/car.h"

namespace jamless {

namespace {
// Within this of the body a car ahead holds this one up; a car crossing a junction box slows down within the second,
// and a car yielding there stops within the third.
constexpr float kCarAheadNear = 8;
constexpr float kSlowBehindCarInBox = 7;
constexpr float kYieldingStop = 6;
// A car stops for a red light within this of its stop collider.
constexpr float kLightStop = 4;
// A car standing this long before a busy lane point may break down there.
constexpr float kStandingBeforeBreakdownSeconds = 5;

// Height is left out because the ray starts 2 above the body: a hit 5 ahead and 2 higher counts as
// 5, not 5.39.
float horizontalDistance(const glm::vec3& a, const glm::vec3& b) {
  return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}
}  // namespace

void Car::checkAhead() {
  Ahead& a = ahead_;
  Motion& m = motion_;
  a.sawPedestrian = a.sawCar = a.sawLight = a.sawMarker = a.sawArrival = false;
  if (!m.body) return;
  const float dt = engine()->time().deltaTime();
  const glm::vec3 from = m.body->position();

  Car* other = nullptr;
  for (const engine::RaycastHit& hit :
       engine()->physics().raycastAll(from + glm::vec3(0, 2, 0), m.body->forward(), tuning_.lookAheadLength)) {
    const RayTargetKind kind = rayTargetOf(hit);
    if (kind == RayTargetKind::carBody) {
      a.carHit = hit;
      a.sawCar = true;
      // Unlike for a light, a pedestrian or an arrival, meetingSeconds is kept, because
      // countTowardsCrash adds to it from one check to the next.
      m.stallSeconds = 0;
      engine::GameObject* root = hit.collider->gameObject().parent();
      conflict_.carAhead = root ? &root->transform() : nullptr;
      other = root ? root->getComponent<Car>() : nullptr;
      // A wreck still has its body but no longer its Car. Returning here also means that other is
      // set whenever sawCar is, which the code after the loop relies on.
      if (!other) return;
      // The place in the queue is passed backwards from car to car: behind a car at place 2, this
      // one is given 3.
      if (other->light_.metLight) hearOfLight(other->light_.metLight, other->light_.queuePlace + 1);
      if (!other->junction_.inBox && junction_.inBox) {
        conflict_.yielding = true;
      } else if (other->junction_.inBox && other->conflict_.yielding) {
        if (other->conflict_.carAhead.get() != &transform()) {
          conflict_.yielding = true;
        } else if (!conflict_.toldToGoFirst) {
          // Both wait for each other: this one yields and lets the other go first.
          conflict_.yielding = true;
          other->goFirst();
        }
      } else if (other->route_.givingWayTo.get() == &transform()) {
        driveAtCruiseSpeed();
      }
    } else if (kind == RayTargetKind::trafficLight) {
      a.lightHit = hit;
      a.sawLight = true;
      const engine::GameObject* lamp = hit.collider->gameObject().findChild("Light");
      light_.metPlacedLight = lamp && lamp->activeSelf();
      m.stallSeconds = m.meetingSeconds = 0;
    } else if (kind == RayTargetKind::pedestrian) {
      a.sawPedestrian = true;
      m.stallSeconds = m.meetingSeconds = 0;
    } else if (kind == RayTargetKind::arrival) {
      a.arrivalHit = hit;
      a.sawArrival = true;
      m.stallSeconds = m.meetingSeconds = 0;
      GameSession::Of(*engine()).publish(CarReachedExit{transform().sequence()});
    } else if (isMarker(kind)) {
      a.markerHit = hit;
      a.markerKind = kind;
      a.sawMarker = true;
    }
  }

  const engine::RaycastHit& deciding = a.sawCar       ? a.carHit
                                       : a.sawLight   ? a.lightHit
                                       : a.sawArrival ? a.arrivalHit
                                                      : a.markerHit;
  const float dist = horizontalDistance(from, deciding.point);

  if (a.sawCar && dist < kCarAheadNear) {
    const bool meeting = other->conflict_.carAhead.get() == &transform();
    if (junction_.inBox) {
      setFollowSpeed(tuning_.junctionSpeed);
      if (meeting) {
        if (!conflict_.heldByOtherCar) {
          other->setFollowSpeed(0);
          other->conflict_.heldByOtherCar = true;
        }
        if (!other->conflict_.yielding) conflict_.yielding = false;
      }
      // With a junctionSpeed of 8, a car 6.5 ahead gives 2, and one 5.5 ahead gives 0 if this car
      // is yielding. These speeds last only when the two cars face each other; otherwise the zero
      // below replaces them.
      if (dist < kSlowBehindCarInBox) setFollowSpeed(tuning_.junctionSpeed * 0.25f);
      if (dist < kYieldingStop && conflict_.yielding) setFollowSpeed(0);
    }
    if (meeting) {
      other->driveAtCruiseSpeed();
      countTowardsCrash();
      if (hasEnded()) return;
    } else {
      setFollowSpeed(0);
    }
  } else if (a.sawLight && stopsForLight(a.lightHit) && dist < kLightStop) {
    setFollowSpeed(0);
  } else if (a.sawPedestrian) {
    setFollowSpeed(0);
  } else if (a.sawArrival) {
    arrive();
    return;
  } else if (!a.sawMarker) {
    // Reached also with a car 8 or more ahead, or a light that does not stop this one, so yielding
    // noted during the scan for such a distant car is dropped again.
    conflict_.yielding = false;
    if (!queuedAtGate() && !junction_.inBox) driveAtCruiseSpeed();
    if (GameSession::Of(*engine()).playerState == PlayerState::play) countStallOnClearRoad();
  } else if (a.markerKind == RayTargetKind::forwardEntry) {
    route_.direction = Direction::forward;
    enterRoad(a.markerHit, true);
  } else if (a.markerKind == RayTargetKind::backwardEntry) {
    route_.direction = Direction::backward;
    enterRoad(a.markerHit, false);
  } else if (a.markerKind == RayTargetKind::junctionEntry) {
    enterJunction(a.markerHit);
  } else if (a.markerKind == RayTargetKind::lanePoint && !holdsPoint()) {
    // holdPoint marks the point busy, so a car already holding it would take its own mark for
    // another car's and stop. The holdsPoint test keeps it out until it has pulled away.
    actOnLanePoint(a.markerHit);
  }
  if (hasEnded()) return;

  if (a.sawMarker && a.markerKind == RayTargetKind::lanePoint) {
    // A car, light, pedestrian or arrival on the same ray has already zeroed this time in the
    // scan, so it adds up only while the ray meets none of them.
    m.stallSeconds += dt;
    if (route_.lanePoint && !route_.lanePoint->startsPlayerRoad &&
        m.standingSeconds > kStandingBeforeBreakdownSeconds && followSpeed() == 0 &&
        m.stallSeconds > tuning_.breakDownAfterSeconds)
      breakDown();
  } else {
    m.stallSeconds = 0;
  }
}

void Car::countTowardsCrash() {
  motion_.meetingSeconds += engine()->time().deltaTime();
  if (motion_.meetingSeconds <= tuning_.crashAfterSeconds) return;
  // Cars waiting at the point would otherwise go on giving way to a car that is gone.
  if (Point* point = route_.lanePoint) {
    point->isBusy = false;
    point->laneCarAtPoint = false;
  }
  GameSession::Of(*engine()).publish(CarCrashed{transform().sequence()});
  endWith(Phase::crashed, bodies_.crashIcons);
}

void Car::breakDown() {
  GameSession::Of(*engine()).publish(CarBrokeDown{transform().sequence()});
  endWith(Phase::brokenDown, bodies_.breakdownIcons);
}

void Car::arrive() {
  setPhase(Phase::arrived);
  GameSession::Of(*engine()).publish(
      CarArrived{transform().sequence(), route_.spawner, &ahead_.arrivalHit.collider->gameObject()});
  if (route_.registeredRoad) route_.registeredRoad->unregisterCar(transform());
  if (route_.spawner) route_.spawner->forgetCar(transform());
  engine()->destroy(gameObject());
}

void Car::endWith(Phase end, const std::vector<std::string>& icons) {
  setPhase(end);
  if (route_.registeredRoad) route_.registeredRoad->unregisterCar(transform());
  if (engine::GameObject* sign = bodies_.endSign) {
    if (engine::GameObject* holder = sign->child(1); holder && !icons.empty()) {
      if (auto* image = holder->getComponent<engine::SpriteRenderer>())
        image->setSprite(icons[engine()->random().range(0, static_cast<int>(icons.size()))]);
    }
    // The sign stands over the body, not the root: a right body on its lane, at x 2.2, puts it at
    // (2.2, 7, 0).
    const float side = motion_.body ? motion_.body->localPosition().x : 0.0f;
    sign->transform().setLocalPosition({side, 7, 0});
    sign->setActive(true);
  }
  if (route_.spawner) route_.spawner->forgetCar(transform());
  // The component goes first, so the wreck makes no more checks during the second in which it
  // shows its sign.
  engine()->destroy(*this);
  engine()->destroy(gameObject(), 1);
}

// A standing car with a clear road: the time counted here is cleared again at the end of the same check, so this
// never ends a car by itself.
void Car::countStallOnClearRoad() {
  Motion& m = motion_;
  m.stallSeconds += engine()->time().deltaTime();
  if (m.standingSeconds > tuning_.breakDownAfterSeconds &&
      m.stallSeconds > tuning_.breakDownAfterSeconds + tuning_.clearStandingAfterSeconds && m.follower &&
      m.follower->enabled() && followSpeed() > 0)
    breakDown();
}

// Called by the car that has chosen to yield. toldToGoFirst keeps this one from yielding back in
// its own check; without it the two could pass the turn to and fro.
void Car::goFirst() {
  conflict_.yielding = false;
  conflict_.toldToGoFirst = true;
  setFollowSpeed(tuning_.junctionSpeed);
}

}  // namespace jamless
