/*
 * Raises the main-menu state on creation and the gameplay state when play starts; the start runs
 * straight from a tap or later, when the delayed StartTheGame message comes in through receive.
 */
#include "game/scenes/main_menu_screen.h"

#include "engine/core/engine.h"
#include "game/traffic/initial_traffic_creator.h"

namespace jamless {

void MainMenuScreen::onCreate() {
  if (gameStateChannel) gameStateChannel->Raise(Boxed(GameState::MainMenu));
}

void MainMenuScreen::onEnable() { warmUp = engine()->findFirst<InitialTrafficCreator>(); }

bool MainMenuScreen::receive(std::string_view message) {
  if (message == "OnTapToPlay") {
    OnTapToPlay();
  } else if (message == "StartTheGame") {
    StartTheGame();
  } else {
    return false;
  }
  return true;
}

void MainMenuScreen::OnTapToPlay() {
  InitialTrafficCreator* creator = warmUp;
  if (!creator) return;
  const float remaining = creator->realSecondsLimit - creator->realSecondsElapsed;
  if (remaining > 0) {
    invoke("StartTheGame", remaining);
    return;
  }
  // Set only on the immediate path: a start put off by invoke leaves it as it was.
  creator->remoteStop = true;
  StartTheGame();
}

void MainMenuScreen::StartTheGame() {
  if (gameStateChannel) gameStateChannel->Raise(Boxed(GameState::Gameplay));
}

}  // namespace jamless
