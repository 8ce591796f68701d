#include "game/roads/point.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/spline/spline_follower.h"
#include "game/roads/network_lookup.h"
#include "game/traffic/car_controller.h"

namespace jamless {

namespace {

constexpr float kRayBehind = 6;
constexpr float kRayLength = 10;
constexpr int kBranchAlternatives = 2;
constexpr std::size_t kEnterCarsKept = 3;

}  // namespace

void Point::setActive(bool active) {
  isActive_ = active;
  setHookWanted(kPhysicsStepHook, active);
}

void Point::onStart() {
  setHookWanted(kPhysicsStepHook, isActive_);
  if (IsStartUpScene(*engine())) return;
  FillSpawnerLists(*engine(), spawnPoints, alternativeCount, usedAlternativeCount, kBranchAlternatives);
}

void Point::onPhysicsStep() {
  RaycastForward();
  if (isStart) PruneEnterCars();
}

void Point::RaycastForward() {
  const glm::vec3 ahead = transform().forward();
  engine::RaycastHit hit;
  if (!engine()->physics().raycast(transform().position() - kRayBehind * ahead, ahead, hit, kRayLength, layerMask)) {
    isBusyForOneWay = false;
    LastCollidedCar = nullptr;
    return;
  }
  if (!hit.object || !hit.object->getComponent<CarControllerNew>()) return;
  const auto* follower = hit.object->getComponent<engine::SplineFollower>();
  if (!follower) return;
  if (follower->spline.get() == spline.get()) isBusyForOneWay = true;
  const engine::GameObject* root = hit.collider ? hit.collider->gameObject().parent() : nullptr;
  LastCollidedCar = root ? root->getComponent<CarControllerNew>() : nullptr;
}

void Point::SetCarJunction(CarControllerNew& car) {
  if (LastEnterCars.size() >= kEnterCarsKept) LastEnterCars.erase(LastEnterCars.begin());
  LastEnterCars.emplace_back(car);
}

void Point::PruneEnterCars() {
  _inJunctionTimeLeft += engine()->time().deltaTime();
  if (_inJunctionTimeLeft <= _inJunctionDelayTime) return;
  // A car that no longer exists is as good as far away.
  const auto far = std::find_if(LastEnterCars.begin(), LastEnterCars.end(), [this](const auto& car) {
    return !car || glm::distance(car->transform().position(), transform().position()) > _isJunctionBusyDist;
  });
  if (far != LastEnterCars.end()) LastEnterCars.erase(far);
  _inJunctionTimeLeft = 0;
}

void PointBusyControl::SetBusy(engine::Transform& car) {
  inCar = car;
  isBusy = true;
}

void PointBusyControl::onFrame() {
  if (!isBusy) return;
  if (!inCar || glm::distance(inCar->position(), transform().position()) > leaveCardist) isBusy = false;
}

}  // namespace jamless
