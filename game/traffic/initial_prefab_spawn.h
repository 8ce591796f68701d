#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace jamless {

// In the start-up scene: makes one copy of every listed template so that its first use in the game is not the
// first ever, then loads the game scene.
class InitialPrefabSpawn : public engine::ComponentOf<InitialPrefabSpawn> {
 public:
  std::vector<engine::Ref<engine::GameObject>> templates;  // template roots

  void onStart() override;
  void onFrame() override;

 private:
  bool sceneRequested_ = false;
};

}  // namespace jamless
