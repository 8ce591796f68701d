/*
 * Raises one game-state event for the main menu and again for gameplay, with receive turning
 * message names into calls so that a delayed start can arrive by name.
 */
#include "game/scenes/main_menu_ui.h"

#include "engine/core/engine.h"
#include "game/traffic/initial_traffic_creator.h"

namespace jamless {

void MainMenuUI::onCreate() {
  if (_gameStateEvent) _gameStateEvent->Raise(Boxed(GameState::MainMenu));
}

void MainMenuUI::onEnable() { _initialTrafficCreator = engine()->findFirst<InitialTrafficCreator>(); }

bool MainMenuUI::receive(std::string_view message) {
  if (message == "OnTapToPlay") {
    OnTapToPlay();
  } else if (message == "StartTheGame") {
    StartTheGame();
  } else {
    return false;
  }
  return true;
}

void MainMenuUI::OnTapToPlay() {
  InitialTrafficCreator* creator = _initialTrafficCreator;
  if (!creator) return;
  // With a limit of 1 and 0.6 elapsed, 0.4 is left and the start waits; at 1.1 elapsed play starts
  // at once.
  const float remaining = creator->realSecondsLimit - creator->realSecondsElapsed;
  if (remaining > 0) {
    invoke("StartTheGame", remaining);
    return;
  }
  creator->remoteStop = true;
  StartTheGame();
}

void MainMenuUI::StartTheGame() {
  if (_gameStateEvent) _gameStateEvent->Raise(Boxed(GameState::Gameplay));
}

}  // namespace jamless
