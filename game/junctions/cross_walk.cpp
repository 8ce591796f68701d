#include "game/junctions/cross_walk.h"

#include "engine/core/engine.h"
#include "engine/render/renderers.h"
#include "game/junctions/pedestrian_behaviour.h"

namespace jamless {

namespace {
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (object) object->setActive(active);
}
int WalkDirection(int pedestrian) { return pedestrian % 2 == 0 ? 1 : -1; }
}  // namespace

void CrossWalk::onStart() { SetFirstSettings(true); }

void CrossWalk::SetFirstSettings(bool spawnHuman) {
  SetActive(arrow, isCreateActivate);
  SetActive(pointer, isCreateActivate);
  if (!isCreateActivate && crossWallBox) crossWallBox->setEnabled(false);

  if (!characterPrefab || !spawnHuman) return;
  characters.clear();
  for (int i = 0; i < totalCharacters; ++i) {
    engine::GameObject& pedestrian = engine()->instantiate(*characterPrefab, characterParent.get());
    if (auto* walk = pedestrian.getComponent<PedestrianBehaviour>()) {
      walk->path = pathDefault;
      walk->direction = WalkDirection(i);
      walk->moveTime = moveTime;
    }
    characters.emplace_back(pedestrian);
  }
}

void CrossWalk::ActivateBridge() {
  if (crossWallBox) crossWallBox->setEnabled(false);
  SetActive(arrow, false);
  SetActive(pointer, false);
  SetActive(crossWalkSprite, false);
  SetActive(overPassModel, true);
  isActivate = true;
  UpdatePath(pathOverBridge);
}

void CrossWalk::DefaultPath() { UpdatePath(pathDefault); }

void CrossWalk::UpdatePath(const Path& path) {
  for (std::size_t i = 0; i < characters.size(); ++i) {
    auto* walk = characters[i] ? characters[i]->getComponent<PedestrianBehaviour>() : nullptr;
    if (!walk) continue;
    walk->path = path;
    walk->direction = WalkDirection(static_cast<int>(i));
    walk->moveTime = moveTime;
    walk->UpdatePath(false);
  }
}

}  // namespace jamless
