/*
 * Sets up a crosswalk's pedestrians and switches them between the road and the bridge. Starting
 * the site shows or hides its markers and creates the walkers on the road path; buildBridge swaps
 * the visible parts and reroutes the same walkers through setPath.
 */
#include "game/junctions/cross_walk.h"

#include "engine/core/engine.h"
#include "engine/render/renderers.h"
#include "game/junctions/pedestrian.h"

namespace jamless {

namespace {
void setShown(const engine::Ref<engine::GameObject>& object, bool active) {
  if (object) object->setActive(active);
}
// Walkers 0, 1, 2, 3 get 1, -1, 1, -1, so neighbours in the list go opposite ways.
int walkDirection(int pedestrian) { return pedestrian % 2 == 0 ? 1 : -1; }
}  // namespace

void CrossWalk::onStart() { showOffer(true); }

void CrossWalk::showOffer(bool spawnPedestrians) {
  setShown(arrow, isOffered);
  setShown(pointer, isOffered);
  if (!isOffered && buildBox) buildBox->setEnabled(false);

  if (!pedestrianTemplate || !spawnPedestrians) return;
  pedestrians.clear();
  for (int i = 0; i < pedestrianCount; ++i) {
    engine::GameObject& pedestrian = engine()->instantiate(*pedestrianTemplate, pedestrianParent.get());
    if (auto* walk = pedestrian.getComponent<Pedestrian>()) {
      walk->path = pathOnRoad;
      walk->direction = walkDirection(i);
      walk->lapSeconds = lapSeconds;
    }
    pedestrians.emplace_back(pedestrian);
  }
}

void CrossWalk::buildBridge() {
  if (buildBox) buildBox->setEnabled(false);
  setShown(arrow, false);
  setShown(pointer, false);
  setShown(marking, false);
  setShown(bridgeModel, true);
  bridgeBuilt = true;
  setPath(pathOverBridge);
}

void CrossWalk::walkOnRoad() { setPath(pathOnRoad); }

void CrossWalk::setPath(const Path& path) {
  for (std::size_t i = 0; i < pedestrians.size(); ++i) {
    auto* walk = pedestrians[i] ? pedestrians[i]->getComponent<Pedestrian>() : nullptr;
    // A skipped entry still uses up its index, so the others keep the direction they were created
    // with.
    if (!walk) continue;
    walk->path = path;
    walk->direction = walkDirection(static_cast<int>(i));
    walk->lapSeconds = lapSeconds;
    // Restarted last, once path, direction and lap time are all in place.
    walk->restartWalk();
  }
}

}  // namespace jamless
