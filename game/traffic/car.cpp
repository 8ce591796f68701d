/*
 * Moves a car through its phases and derives its follow speed, mood and place at a junction from
 * them. Each frame steps a running glide, counts moving or standing time, sets the speed the phase
 * asks for and then looks ahead, so a later step can override an earlier one. Junctions and
 * passing zones act between frames through release(), enterJunctionBox() and leaveJunctionBox(),
 * which leave flags and timers that the next drive() reads. Phase changes go through setPhase(),
 * which checks them against allowed().
 */
#include "game/traffic/car.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/invariant.h"
#include "engine/services/random.h"
#include "engine/spline/spline_follower.h"
#include "game/junctions/junction.h"
#include "game/junctions/traffic_light.h"
#include "game/config/remote_config_manager.h"
#include "game/roads/car_spawner.h"
#include "game/roads/junction_point.h"
#include "game/roads/point.h"
#include "game/roads/spawn_point_name.h"
#include "game/session/game_session.h"

namespace jamless {

namespace {
float clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
// Progress beyond 1 holds the end value, so the timers that feed it may overrun: braking from 5 to
// 0 at progress 1.3 gives 0, not -1.5.
float lerp(float from, float to, float t) { return from + (to - from) * clamp01(t); }
// A car hears of a light from the car ahead up to this many places back in the queue.
constexpr int kLightBonusReach = 7;

// Only the message of the check in setPhase() uses these names.
[[maybe_unused]] const char* nameOf(Car::Phase phase) {
  switch (phase) {
    case Car::Phase::driving:
      return "driving";
    case Car::Phase::atJunctionEntry:
      return "at a junction entry";
    case Car::Phase::queuedAtGate:
      return "queued at a gate";
    case Car::Phase::crossingJunction:
      return "crossing a junction";
    case Car::Phase::enteringPlayerRoad:
      return "entering a player road";
    case Car::Phase::joiningOneWayRoad:
      return "joining a one-way road";
    case Car::Phase::leavingPlayerRoad:
      return "leaving a player road";
    case Car::Phase::pullingAwayOnPlayerRoad:
      return "pulling away on a player road";
    case Car::Phase::pullingAwayOnLane:
      return "pulling away on a lane";
    case Car::Phase::drivingPlayerRoad:
      return "driving a player road";
    case Car::Phase::stranded:
      return "stranded";
    case Car::Phase::crashed:
      return "crashed";
    case Car::Phase::brokenDown:
      return "broken down";
    case Car::Phase::arrived:
      return "arrived";
  }
  return "?";
}
}  // namespace

// ---- the phase ---------------------------------------------------------------------------

bool Car::allowed(Phase from, Phase to) {
  using P = Phase;
  const auto fromAny = [from](std::initializer_list<P> phases) {
    return std::find(phases.begin(), phases.end(), from) != phases.end();
  };
  if (fromAny({P::crashed, P::brokenDown, P::arrived})) return false;  // an end is for good
  // Lists, for each phase to enter, the phases it may be entered from. No phase may follow itself,
  // so asking twice for the same change breaks the invariant in setPhase().
  switch (to) {
    case P::driving:
      return fromAny({P::crossingJunction, P::pullingAwayOnLane});
    case P::atJunctionEntry:
      // A junction way short enough to end before its middle was noticed leads straight into the next one.
      return fromAny({P::driving, P::drivingPlayerRoad, P::crossingJunction});
    case P::queuedAtGate:
      return from == P::atJunctionEntry;
    case P::crossingJunction:
      return fromAny({P::atJunctionEntry, P::queuedAtGate});
    case P::enteringPlayerRoad:
    // No case names stranded as a phase to come from, so a stranded car can only go on to one of
    // the ends.
    case P::stranded:
      return fromAny({P::driving, P::drivingPlayerRoad, P::crossingJunction});
    case P::joiningOneWayRoad:
    case P::leavingPlayerRoad:
      return from == P::drivingPlayerRoad;
    case P::pullingAwayOnPlayerRoad:
      return fromAny({P::enteringPlayerRoad, P::joiningOneWayRoad});
    case P::pullingAwayOnLane:
      return from == P::leavingPlayerRoad;
    case P::drivingPlayerRoad:
      return from == P::pullingAwayOnPlayerRoad;
    case P::crashed:
    case P::brokenDown:
    case P::arrived:
      // The ended phases were turned away above, so this admits the phases of a car still on the
      // map.
      return true;
  }
  return false;
}

void Car::setPhase(Phase next) {
  // Checked before the assignment, while phase_ still holds the old phase for the message.
  ENGINE_INVARIANT(allowed(phase_, next),
                   "a car " << nameOf(phase_) << " was moved to " << nameOf(next) << " at " << gameObject().name());
  phase_ = next;
}

bool Car::hasEnded() const {
  // A stranded car does not count as ended and still goes through its frame.
  return phase_ == Phase::crashed || phase_ == Phase::brokenDown || phase_ == Phase::arrived;
}

bool Car::gliding() const {
  return phase_ == Phase::enteringPlayerRoad || phase_ == Phase::joiningOneWayRoad ||
         phase_ == Phase::leavingPlayerRoad;
}

bool Car::holdsJunctionWay() const { return phase_ == Phase::queuedAtGate || phase_ == Phase::crossingJunction; }

// ---- set-up and the frame ------------------------------------------------------------------

void Car::setParts(const Parts& parts) {
  motion_.follower = parts.follower;
  motion_.body = parts.rightBody;
  bodies_.rightBody = parts.rightBody;
  bodies_.leftBody = parts.leftBody;
  bodies_.endSign = parts.endSign;
  bodies_.breakdownIcons = parts.breakdownIcons;
  bodies_.crashIcons = parts.crashIcons;
  mood_.rightMesh = parts.rightMesh;
  mood_.leftMesh = parts.leftMesh;
  mood_.calmPaint = parts.calmPaint;
  mood_.angryPaint = parts.angryPaint;
  mood_.signs = parts.moodSigns;
}

void Car::onStart() {
  // Without a configuration the defaults stay: angry after 5 s of standing, calm after 0.5 s of
  // moving.
  if (const auto& config = GameSession::Of(*engine()).configuration) {
    tuning_.angryAfterSeconds = config->RemoteStopMaxTime;
    tuning_.calmAfterSeconds = config->RemoteStopResetMaxTime;
  }
}

void Car::onFrame() {
  const std::optional<PlayerState> level = GameSession::Of(*engine()).playerState;
  if (!level || hasEnded()) return;
  // Returning here also freezes the standing, mood and light timers once the level is over.
  if (LevelEnded(*level)) {
    setFollowSpeed(0);
    return;
  }
  // The forward check runs last, so sawCar is the previous frame's answer. A car in front pauses
  // the glide where it is, and it goes on from there once the way is clear.
  if (gliding() && !glide_.move.done && !ahead_.sawCar) stepMove();
  if (gliding() && !glide_.turn.done && !ahead_.sawCar) stepTurn();
  trackStanding();
  drive();
  checkAhead();
}

CarSpawner* Car::spawner() const { return route_.spawner; }

engine::SplineFollower* Car::follower() const { return motion_.follower; }

float Car::followSpeed() const { return motion_.follower ? motion_.follower->followSpeed : 0.0f; }

void Car::setFollowSpeed(float speed) {
  if (motion_.follower) motion_.follower->followSpeed = speed;
}

void Car::driveAtCruiseSpeed() { setFollowSpeed(tuning_.cruiseSpeed); }

// ---- what others ask -------------------------------------------------------------------------

void Car::leaveSpawner(CarSpawner& from, engine::Spline* spline, engine::Transform* target, bool forward) {
  route_.spawner = from;
  // A target that carries a paint replaces the template's calm paint. This must come before
  // paint(), which would otherwise show the old one.
  if (const auto* end = target ? target->gameObject().getComponent<SpawnPointName>() : nullptr; end && end->carPaint)
    mood_.calmPaint = end->carPaint;
  paint(mood_.calmPaint);
  // Set directly rather than through calmDown(), so sending a car off publishes no CarCalmedDown.
  mood_.mood = Mood::calm;
  motion_.body = forward ? bodies_.rightBody : bodies_.leftBody;
  if (bodies_.rightBody) bodies_.rightBody->gameObject().setActive(forward);
  if (bodies_.leftBody) bodies_.leftBody->gameObject().setActive(!forward);
  route_.target = target;
  if (motion_.follower) putOnSpline(*motion_.follower, spline, forward);
  route_.direction = forward ? Direction::forward : Direction::backward;
}

void Car::release(float blendSeconds) {
  driveAtCruiseSpeed();
  // A car that is not queued keeps its phase, since only a queued or entering car may start to
  // cross.
  if (phase_ == Phase::queuedAtGate) setPhase(Phase::crossingJunction);
  junction_.queueBrake = 0;
  junction_.releaseBlendSeconds = blendSeconds;
  junction_.inBox = true;
  // The blend starts at the release, also for a car whose passing zone already counted it as crossing.
  junction_.releaseBlend = 0;
  engine()->after(*this, blendSeconds, [this] { restartReleaseBlend(); });
}

// Runs once the blend's time is up. A car still crossing in the box then blends a second time from
// junction speed to cruise speed.
void Car::restartReleaseBlend() { junction_.releaseBlend = 0; }

void Car::enterJunctionBox() { junction_.inBox = true; }

void Car::leaveJunctionBox() {
  conflict_.toldToGoFirst = false;
  conflict_.yielding = false;
  junction_.inBox = false;
  conflict_.heldByOtherCar = false;
  light_.metPlacedLight = false;
  // hearOfLight() grants a bonus only for a light other than metLight and only while no bonus time
  // has elapsed, so both are reset here for the next junction.
  light_.bonusElapsedSeconds = 0;
  light_.queuePlace = 0;
  light_.metLight = nullptr;
}

// ---- mood ------------------------------------------------------------------------------------

// A moving car asks for its normal paint every frame; a body already in it is left alone. Nothing else paints the
// bodies, so the paint last given stands for both without reading their renderers.
void Car::paint(const engine::MaterialRef& material) {
  if (mood_.painted && mood_.painted == material) return;
  mood_.painted = material;
  // The hidden body is painted too, so both match whichever one is shown.
  for (engine::MeshRenderer* mesh : {mood_.rightMesh.get(), mood_.leftMesh.get()})
    if (mesh && mesh->material() != material) mesh->setMaterial(material);
}

void Car::trackStanding() {
  const float dt = engine()->time().deltaTime();
  const glm::vec3 position = transform().position();
  Motion& m = motion_;
  // An exact comparison: the smallest change of position counts as moving.
  if (position != m.lastSeenPosition) {
    m.lastSeenPosition = position;
    m.movingToClearSeconds += dt;
    m.stallSeconds = 0;
    // Tested before the calm-down below restarts the counter. With both limits at 0.5 s they are
    // passed in the same frame, and resetting first would keep the standing time from ever
    // clearing.
    if (m.movingToClearSeconds > tuning_.clearStandingAfterSeconds) m.standingSeconds = 0;
    m.movingSeconds += dt;
    if (m.movingSeconds > tuning_.calmAfterSeconds) {
      calmDown();
      m.movingToClearSeconds = 0;
    } else if (m.movingSeconds > tuning_.calmAfterSeconds * 0.5f) {
      // Past half the calming time, 0.25 s by default, the sign goes while the angry paint still
      // stays.
      hideMoodSigns();
      mood_.signSeconds = 0;
    }
    return;
  }
  m.movingToClearSeconds = 0;
  // Short moves do not clear this. Standing 3 s, creeping 0.2 s and standing 2.1 s makes 5.1 s,
  // over the default limit of 5. It also grows during a light bonus, so a car may turn angry as
  // soon as the bonus ends.
  m.standingSeconds += dt;
  m.movingSeconds = 0;
  if (light_.bonus || m.standingSeconds <= tuning_.angryAfterSeconds) return;
  turnAngry();
  rollMoodSign();
}

void Car::calmDown() {
  paint(mood_.calmPaint);
  // trackStanding() calls this in every frame of a long drive, so the event is tied to the change
  // of mood.
  if (mood_.mood == Mood::angry) GameSession::Of(*engine()).publish(CarCalmedDown{transform().sequence()});
  mood_.mood = Mood::calm;
}

void Car::turnAngry() {
  paint(mood_.angryPaint);
  if (mood_.mood != Mood::angry) GameSession::Of(*engine()).publish(CarTurnedAngry{transform().sequence()});
  mood_.mood = Mood::angry;
}

void Car::hideMoodSigns() {
  for (const auto& sign : mood_.signs) {
    if (!sign || !sign->activeSelf()) continue;
    sign->setActive(false);
    mood_.signRolled = false;
  }
}

void Car::rollMoodSign() {
  mood_.signSeconds += engine()->time().deltaTime();
  // Counts only frames in which the car stands angry, so a sign comes at the earliest 1.5 s after
  // the paint by default.
  if (mood_.signSeconds <= tuning_.moodSignAfterSeconds) return;
  if (mood_.signRolled || mood_.signs.empty()) return;
  mood_.signRolled = true;
  hideMoodSigns();
  engine::Random& random = engine()->random();
  const int chosen = random.range(0, static_cast<int>(mood_.signs.size()));
  // Shows a sign in about three rolls out of ten. Both draws come before the sign is looked at, so
  // a missing sign uses up as many random numbers as a present one.
  const bool shown = random.range(0, 100) < 30;
  engine::GameObject* sign = mood_.signs[chosen];
  if (!sign) return;
  if (shown) sign->setActive(true);
  if (motion_.body) sign->transform().setPosition(motion_.body->position() + glm::vec3(0, 5, 0));
}

// ---- speed by phase --------------------------------------------------------------------------

void Car::drive() {
  const float dt = engine()->time().deltaTime();
  JunctionState& j = junction_;
  if (phase_ == Phase::queuedAtGate) {
    // Progress reaches 1 after about 1.2 to 1.3 s (1 / 0.85 to 1 / 0.75). At 0.4 a cruise speed of
    // 5 is down to 3. The return below also leaves the light bonus uncounted while the car is
    // queued.
    j.queueBrake += dt * engine()->random().range(0.75f, 0.85f);
    setFollowSpeed(lerp(tuning_.cruiseSpeed, 0, j.queueBrake));
    return;
  }
  if (j.inBox) {
    // Without a blend time (in the box by its zone, never released) the blend is already over.
    j.releaseBlend += j.releaseBlendSeconds > 0 ? dt / j.releaseBlendSeconds : 1.0f;
    // Only crossingJunction lets this speed stand, as the other phases set their own below. With
    // the defaults, half of the blend gives 9 + (5 - 9) * 0.5 = 7.
    setFollowSpeed(lerp(tuning_.junctionSpeed, tuning_.cruiseSpeed, j.releaseBlend));
  }
  if (light_.bonus) {
    light_.bonusElapsedSeconds += dt;
    // The elapsed time stays above 0, which bars another bonus until leaveJunctionBox() resets it.
    if (light_.bonusElapsedSeconds >= light_.bonusSeconds) light_.bonus = false;
  }

  switch (phase_) {
    case Phase::atJunctionEntry:
      decideAtJunctionEntry();
      break;
    case Phase::crossingJunction:
      // Inside the box the blended speed set above must not be overwritten.
      if (!j.inBox) driveAtCruiseSpeed();
      if (motion_.follower && motion_.follower->percent() > 0.5) passMiddleOfWay();
      break;
    case Phase::pullingAwayOnPlayerRoad:
    case Phase::pullingAwayOnLane:
      driveAtCruiseSpeed();
      if (motion_.follower && motion_.follower->percent() > 0) releaseHeldPoint();
      break;
    default:
      driveAtCruiseSpeed();
  }
}

// ---- junctions -----------------------------------------------------------------------------

void Car::decideAtJunctionEntry() {
  // Both answers move the car to another phase in this same call, so the question is put once per
  // entry.
  const bool free = junctionWayFree();
  setFollowSpeed(tuning_.junctionSpeed);
  if (free) {
    setPhase(Phase::crossingJunction);
    return;
  }
  // Set before the car is handed over, so a junction that asks queuedAtGate() while taking it in
  // already hears yes.
  setPhase(Phase::queuedAtGate);
  queueAtGate();
}

void Car::queueAtGate() {
  if (!route_.junctionEntry) return;
  // The car is entered twice, as waiting at the point's junction and under its gate's number.
  // Either entry is skipped when its component or junction is missing.
  if (JunctionPoint* point = junctionPoint(); point && point->junction) point->junction->addWaiting(*this);
  if (auto* gate = route_.junctionEntry->gameObject().getComponent<JunctionGate>(); gate && gate->junction)
    gate->junction->addToGate(*this, gate->number);
}

void Car::passMiddleOfWay() {
  // Takes the car off the way's first-half list, which is what conflicting ways wait on. An index
  // past the end of the ways skips the removal, but the phase still moves on.
  if (JunctionPoint* point = junctionPoint(); point && route_.wayIndex < static_cast<int>(point->ways.size()))
    std::erase_if(point->ways[route_.wayIndex].carsOnFirstHalf,
                  [this](const auto& car) { return car.get() == &transform(); });
  setPhase(Phase::driving);
}

// ---- lights ----------------------------------------------------------------------------------

bool Car::stopsForLight(const engine::RaycastHit& hit) {
  // A car already in the box ignores lights, so it drives on out of the junction.
  if (junction_.inBox || !hit.collider) return false;
  TrafficLight* light = hit.collider->gameObject().getComponentInParent<TrafficLight>();
  // A light not yet placed does not stop cars; a placed one does in any state but green.
  if (!light || !light->isPlaced || light->state == TrafficLight::State::green) return false;
  // Place 0 is the car that met the light itself.
  hearOfLight(light, 0);
  return true;
}

void Car::hearOfLight(TrafficLight* light, int queuePlace) {
  LightState& l = light_;
  // Meeting the same light again in later frames must not renew the bonus. Place 7 still gets one,
  // place 8 does not.
  if (light != l.metLight.get() && l.bonusElapsedSeconds <= 0 && queuePlace <= kLightBonusReach) {
    l.metLight = light;
    l.bonus = true;
    if (light) {
      // The bonus lasts one green phase of the other group, plus 3 s.
      if (auto* cycle = light->gameObject().getComponentInParent<LightController>())
        l.bonusSeconds = (light->group == TrafficLight::Group::A ? cycle->greenSecondsB : cycle->greenSecondsA) + 3;
    }
  }
  // Stored even when no bonus was granted, so the cars behind can count their places from it.
  l.queuePlace = queuePlace;
}

}  // namespace jamless
