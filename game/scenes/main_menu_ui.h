#pragma once
#include <string_view>

#include "engine/core/component.h"
#include "game/frame/game_event.h"

namespace jamless {

class InitialTrafficCreator;

// The main-menu overlay: announces the main menu, and starts play on a tap once the warm-up behind it has run
// its course.
class MainMenuUI : public engine::ComponentOf<MainMenuUI> {
 public:
  GameEvent* _gameStateEvent = nullptr;
  engine::Ref<InitialTrafficCreator> _initialTrafficCreator;

  void onCreate() override;
  void onEnable() override;
  bool receive(std::string_view message) override;

  // A tap during the warm-up waits out the rest of it; each such tap schedules one more start.
  void OnTapToPlay();
  void StartTheGame();
};

}  // namespace jamless
