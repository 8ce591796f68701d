#pragma once
#include <vector>

#include "engine/core/component.h"

namespace engine {
class MeshRenderer;
}

namespace jamless {

// A crosswalk site: pedestrians walk back and forth across the road and hold up every car whose ray meets one,
// until the player builds the bridge and sends them over it.
class CrossWalk : public engine::ComponentOf<CrossWalk> {
 public:
  using Path = std::vector<engine::Ref<engine::Transform>>;

  int totalCharacters = 0;
  engine::Ref<engine::GameObject> characterPrefab;  // template root with a PedestrianBehaviour
  engine::Ref<engine::Transform> characterParent;
  float moveTime = 5;
  Path pathDefault;
  Path pathOverBridge;
  bool isCreateActivate = false;  // offered as a build spot
  bool isActivate = false;        // the bridge is built
  engine::Ref<engine::MeshRenderer> crossWallBox;
  engine::Ref<engine::GameObject> arrow;
  engine::Ref<engine::GameObject> pointer;
  engine::Ref<engine::GameObject> overPassModel;
  engine::Ref<engine::GameObject> crossWalkSprite;
  std::vector<engine::Ref<engine::GameObject>> characters;

  void onStart() override;
  // Shows or hides the build-spot markers and, when asked, creates the pedestrians.
  void SetFirstSettings(bool spawnHuman);
  void ActivateBridge();
  void DefaultPath();
  void UpdatePath(const Path& path);
};

}  // namespace jamless
