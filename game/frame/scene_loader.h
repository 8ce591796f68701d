#pragma once
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/ui/widgets.h"
#include "game/session/shared_variable.h"

namespace jamless {

// The buttons of a level-end panel that reload the game scene: replay the level, or skip it after a watched
// rewarded ad. Also writes the panel's level caption.
class SceneLoader : public engine::ComponentOf<SceneLoader> {
 public:
  static constexpr float kReplayDelay = 0.2f;

  std::string sceneName;  // set by the scene that holds it
  SharedValue<int> levelNumber;
  engine::Ref<engine::Text> levelText;         // may be absent
  engine::Ref<engine::Image> skipButtonModel;  // may be absent

  void onStart() override;
  void onFrame() override;
  void onDestroy() override { Unsubscribe(); }
  bool receive(std::string_view message) override;

  void LoadGivenScene();
  // Replays the same level: the stored level number is unchanged.
  void Replay();
  // Skips the level once a rewarded ad has been watched; nothing happens while none is available.
  void SkipLevel();

 private:
  void ReplayGame();
  void SkipAfterAd();
  void Unsubscribe();

  bool waitingForAd_ = false;
};

}  // namespace jamless
