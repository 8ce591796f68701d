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

  int pedestrianCount = 0;
  engine::Ref<engine::GameObject> pedestrianTemplate;  // template root with a Pedestrian
  engine::Ref<engine::Transform> pedestrianParent;
  float lapSeconds = 5;
  Path pathOnRoad;
  Path pathOverBridge;
  bool isOffered = false;  // offered as a build spot
  bool bridgeBuilt = false;
  engine::Ref<engine::MeshRenderer> buildBox;
  engine::Ref<engine::GameObject> arrow;
  engine::Ref<engine::GameObject> pointer;
  engine::Ref<engine::GameObject> bridgeModel;
  engine::Ref<engine::GameObject> marking;
  std::vector<engine::Ref<engine::GameObject>> pedestrians;

  void onStart() override;
  // Shows or hides the build-spot markers and, when asked, creates the pedestrians.
  void showOffer(bool spawnPedestrians);
  void buildBridge();
  void walkOnRoad();
  void setPath(const Path& path);
};

}  // namespace jamless
