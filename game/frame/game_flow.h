#pragma once
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/render/particle_system.h"
#include "engine/ui/widgets.h"
#include "game/session/game_state.h"
#include "game/session/shared_variable.h"

namespace jamless {

// A level-end screen: shown `delay` seconds of game time after its state is raised.
struct LevelEndScreen {
  engine::Ref<engine::GameObject> panel;
  float delay = 1.5f;
  // Made once and kept, so a second raise while it waits shows the panel at once, and one after it has shown
  // does nothing.
  engine::Routine showing;
};

// What the game does on each game state, in this order: shows the screen of the state and hides the others,
// reports the level's start and end to analytics and publishes them on the game session, stores the next level
// at once on a win, before the player can leave, vibrates for the outcome and plays the confetti.
class GameFlow : public engine::ComponentOf<GameFlow>, public GameStateReactor {
 public:
  void OnGameState(const EventArgs& param) override;

  SharedValue<int> levelNumber;  // the player's 1-based level number
  engine::Ref<engine::GameObject> mainMenuPanel;
  engine::Ref<engine::GameObject> playPanel;
  engine::Ref<engine::Text> levelCaption;
  std::string levelCaptionText = "Level :";  // followed directly by the level number
  LevelEndScreen winScreen;
  LevelEndScreen lossScreen;
  engine::Ref<engine::ParticleSystem> confetti;

 private:
  void ShowScreens(std::optional<GameState> state);
  void ShowLevelEnd(LevelEndScreen& screen, bool shown);
  void Report(std::optional<GameState> state);
};

}  // namespace jamless
