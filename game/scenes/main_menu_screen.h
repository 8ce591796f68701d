#pragma once
#include <string_view>

#include "engine/core/component.h"
#include "game/frame/state_channel.h"

namespace jamless {

class InitialTrafficCreator;

// The main-menu overlay: announces the main menu, and starts play on a tap once the warm-up behind it has run
// its course.
class MainMenuScreen : public engine::ComponentOf<MainMenuScreen> {
 public:
  GameStateChannel* gameStateChannel = nullptr;
  engine::Ref<InitialTrafficCreator> warmUp;

  void onCreate() override;
  void onEnable() override;
  bool receive(std::string_view message) override;

  // A tap during the warm-up waits out the rest of it; each such tap schedules one more start.
  void OnTapToPlay();
  void StartTheGame();
};

}  // namespace jamless
