#include "game/traffic/car.h"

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
float clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
float lerp(float from, float to, float t) { return from + (to - from) * clamp01(t); }
// A car hears of a light from the car ahead up to this many places back in the queue.
constexpr int kLightBonusReach = 7;
}  // namespace

void Car::onStart() {
  if (const auto& config = GameSession::Of(*engine()).configuration) {
    angryAfterSeconds = config->RemoteStopMaxTime;
    calmAfterSeconds = config->RemoteStopResetMaxTime;
  }
}

void Car::onFrame() {
  const TrafficController* traffic = GameSession::Of(*engine()).traffic;
  if (!traffic || ended_) return;
  if (traffic->levelEnded()) {
    setFollowSpeed(0);
    return;
  }
  if (moving != Manoeuvre::none && !sawCar) stepMove();
  if (turning != Manoeuvre::none && !sawCar) stepTurn();
  trackStanding();
  drive();
  checkAhead();
}

float Car::followSpeed() const { return follower ? follower->followSpeed : 0.0f; }

void Car::setFollowSpeed(float speed) {
  if (follower) follower->followSpeed = speed;
}

void Car::paintCalm() {
  paint(calmPaint);
  mood = Mood::calm;
}

void Car::driveAtCruiseSpeed() { setFollowSpeed(cruiseSpeed); }

void Car::release(float blendSeconds) {
  releaseBlendSeconds = blendSeconds;
  inJunctionBox = true;
  // The blend starts at the release, also for a car whose passing zone already counted it as crossing.
  releaseBlendProgress = 0;
  engine()->after(*this, blendSeconds, [this] { restartReleaseBlend(); });
}

void Car::restartReleaseBlend() { releaseBlendProgress = 0; }

// A moving car asks for its normal paint every frame; a body already in it is left alone. Nothing else paints the
// bodies, so the paint last given stands for both without reading their renderers.
void Car::paint(const engine::MaterialRef& material) {
  if (paint_ && paint_ == material) return;
  paint_ = material;
  for (engine::MeshRenderer* mesh : {rightMesh.get(), leftMesh.get()})
    if (mesh && mesh->material() != material) mesh->setMaterial(material);
}

// One frame of a segmented interpolation; true once its last segment is done.
template <class Value, class Mix, class Apply>
bool stepSegments(const std::vector<Value>& from, const std::vector<Value>& to, const std::vector<float>& times,
                  int& index, float& elapsed, float dt, Mix mix, Apply apply) {
  const int count = static_cast<int>(std::min({from.size(), to.size(), times.size()}));
  if (index < count) {
    elapsed += dt / times[index];
    apply(mix(from[index], to[index], clamp01(elapsed)));
    if (elapsed >= 1) {
      elapsed = 0;
      ++index;
    }
  }
  return index >= count;
}

void Car::stepMove() {
  auto place = [this](const glm::vec3& at) {
    if (body) body->setPosition(at);
  };
  if (!stepSegments(
          moveFrom, moveTo, moveSeconds, moveLeg, moveLegProgress,
          engine()->time().deltaTime(), [](auto a, auto b, float t) { return glm::mix(a, b, t); }, place))
    return;
  finishMove(std::exchange(moving, Manoeuvre::none));
}

void Car::stepTurn() {
  auto turn = [this](const glm::quat& to) {
    if (body) body->setRotation(to);
  };
  if (!stepSegments(
          turnFrom, turnTo, turnSeconds, turnLeg, turnLegProgress,
          engine()->time().deltaTime(), [](auto a, auto b, float t) { return glm::slerp(a, b, t); }, turn))
    return;
  finishTurn(std::exchange(turning, Manoeuvre::none));
}

void Car::trackStanding() {
  const float dt = engine()->time().deltaTime();
  const glm::vec3 position = transform().position();
  if (position != lastSeenPosition) {
    lastSeenPosition = position;
    movingToClearSeconds += dt;
    stallSeconds = 0;
    if (movingToClearSeconds > clearStandingAfterSeconds) standingSeconds = 0;
    movingSeconds += dt;
    if (movingSeconds > calmAfterSeconds) {
      calmDown();
      movingToClearSeconds = 0;
    } else if (movingSeconds > calmAfterSeconds * 0.5f) {
      hideMoodSigns();
      moodSignSeconds = 0;
    }
    return;
  }
  movingToClearSeconds = 0;
  standingSeconds += dt;
  movingSeconds = 0;
  if (hasLightBonus || standingSeconds <= angryAfterSeconds) return;
  turnAngry();
  rollMoodSign();
}

void Car::calmDown() {
  paint(calmPaint);
  if (mood == Mood::angry) GameSession::Of(*engine()).publish(CarCalmedDown{transform().sequence()});
  mood = Mood::calm;
}

void Car::turnAngry() {
  paint(angryPaint);
  if (mood != Mood::angry) GameSession::Of(*engine()).publish(CarTurnedAngry{transform().sequence()});
  mood = Mood::angry;
}

void Car::hideMoodSigns() {
  for (const auto& sign : moodSigns) {
    if (!sign || !sign->activeSelf()) continue;
    sign->setActive(false);
    moodSignRolled = false;
  }
}

// One red episode rolls for a sign at most once.
void Car::rollMoodSign() {
  moodSignSeconds += engine()->time().deltaTime();
  if (moodSignSeconds <= moodSignAfterSeconds) return;
  if (moodSignRolled || moodSigns.empty()) return;
  moodSignRolled = true;
  hideMoodSigns();
  engine::Random& random = engine()->random();
  const int chosen = random.range(0, static_cast<int>(moodSigns.size()));
  const bool shown = random.range(0, 100) < 30;
  engine::GameObject* sign = moodSigns[chosen];
  if (!sign) return;
  if (shown) sign->setActive(true);
  if (body) sign->transform().setPosition(body->position() + glm::vec3(0, 5, 0));
}

void Car::drive() {
  const float dt = engine()->time().deltaTime();
  if (queuedAtGate) {
    queueBrake += dt * engine()->random().range(0.75f, 0.85f);
    setFollowSpeed(lerp(cruiseSpeed, 0, queueBrake));
    return;
  }
  if (inJunctionBox) {
    // Without a passing time (marked passing by a zone, never released) the blend is already over.
    releaseBlendProgress += releaseBlendSeconds > 0 ? dt / releaseBlendSeconds : 1.0f;
    setFollowSpeed(lerp(junctionSpeed, cruiseSpeed, releaseBlendProgress));
  }
  if (hasLightBonus) {
    lightBonusElapsedSeconds += dt;
    if (lightBonusElapsedSeconds >= lightBonusSeconds) hasLightBonus = false;
  }

  if (atJunctionEntry) {
    const bool free = junctionWayFree();
    atJunctionEntry = false;
    crossingJunction = true;
    setFollowSpeed(junctionSpeed);
    if (free) return;
    queuedAtGate = true;
    if (!junctionEntry) return;
    if (JunctionPoint* point = junctionPoint(); point && point->junction)
      point->junction->addWaiting(*this);
    if (auto* gate = junctionEntry->gameObject().getComponent<JunctionGate>(); gate && gate->junction)
      gate->junction->addToGate(*this, gate->number);
  } else if (crossingJunction) {
    if (!inJunctionBox) setFollowSpeed(cruiseSpeed);
    if (follower && follower->percent() > 0.5) {
      if (JunctionPoint* point = junctionPoint();
          point && wayIndex < static_cast<int>(point->ways.size()))
        std::erase_if(point->ways[wayIndex].carsOnFirstHalf,
                      [this](const auto& car) { return car.get() == &transform(); });
      crossingJunction = false;
    }
  } else if (manoeuvreDone) {
    setFollowSpeed(cruiseSpeed);
    if (follower && follower->percent() > 0) {
      if (lanePoint) lanePoint->isBusy = false;
      manoeuvring = false;
      manoeuvreDone = false;
    }
  } else {
    setFollowSpeed(cruiseSpeed);
  }
}

bool Car::stopsForLight(const engine::RaycastHit& hit) {
  if (inJunctionBox || !hit.collider) return false;
  TrafficLight* light = hit.collider->gameObject().getComponentInParent<TrafficLight>();
  if (!light || !light->isPlaced || light->state == TrafficLight::State::green) return false;
  hearOfLight(light, 0);
  return true;
}

void Car::hearOfLight(TrafficLight* trafficLight, int lightIndex) {
  if (trafficLight != metLight.get() && lightBonusElapsedSeconds <= 0 &&
      lightIndex <= kLightBonusReach) {
    metLight = trafficLight;
    hasLightBonus = true;
    if (trafficLight) {
      // The bonus lasts one green phase of the other group, plus 3 s.
      if (auto* cycle = trafficLight->gameObject().getComponentInParent<LightController>())
        lightBonusSeconds = (trafficLight->group == TrafficLight::Group::A ? cycle->greenSecondsB
                                                                                 : cycle->greenSecondsA) +
                          3;
    }
  }
  lightQueuePlace = lightIndex;
}

}  // namespace jamless
