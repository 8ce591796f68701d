#include "game/traffic/initial_prefab_spawn.h"

#include "engine/core/engine.h"

namespace jamless {

void InitialPrefabSpawn::onStart() {
  for (const auto& prefab : templates)
    if (prefab) engine()->instantiate(*prefab);  // a missing template is passed over
}

void InitialPrefabSpawn::onFrame() {
  if (sceneRequested_) return;
  sceneRequested_ = true;
  engine()->loadScene("GameScene");
}

}  // namespace jamless
