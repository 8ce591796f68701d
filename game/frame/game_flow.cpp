/*
 * Turns each raised game state into its effects: ShowScreens switches the panels, then Report
 * handles analytics, session events, saving, sound and vibration, and a win ends with confetti.
 * Both steps take an optional state; an empty one equals no state, so it hides the panels and
 * reports nothing.
 */
#include "game/frame/game_flow.h"

#include "engine/core/engine.h"
#include "game/config/save_load.h"
#include "game/services/publisher_sdks.h"
#include "game/services/sound_manager.h"
#include "game/session/game_session.h"

namespace jamless {

namespace {

// A panel that is unset or already destroyed is skipped.
void SetActive(const engine::Ref<engine::GameObject>& panel, bool active) {
  if (panel) panel->setActive(active);
}

// The reference is taken by value because the routine outlives the call that made it; SetActive
// tests it again after the wait.
engine::Routine ShowAfter(engine::Ref<engine::GameObject> panel, float seconds) {
  co_await engine::WaitSeconds{seconds};
  SetActive(panel, true);
}

}  // namespace

void GameFlow::OnGameState(const EventArgs& param) {
  const std::optional<GameState> state = StateOf(param);
  ShowScreens(state);
  Report(state);
  if (state == GameState::LevelComplete && confetti) confetti->play();
}

void GameFlow::ShowScreens(std::optional<GameState> state) {
  SetActive(mainMenuPanel, state == GameState::MainMenu);
  if (state == GameState::Gameplay && levelCaption)
    levelCaption->setText(levelCaptionText + std::to_string(levelNumber.Value()));
  SetActive(playPanel, state == GameState::Gameplay);
  ShowLevelEnd(winScreen, state == GameState::LevelComplete);
  ShowLevelEnd(lossScreen, state == GameState::LevelFail);
}

void GameFlow::ShowLevelEnd(LevelEndScreen& screen, bool shown) {
  if (!shown) {
    SetActive(screen.panel, false);
    return;
  }
  // The delay is read only here, when the routine is first made; changing it later has no effect.
  if (!screen.showing.valid()) screen.showing = ShowAfter(screen.panel, screen.delay);
  startRoutine(screen.showing);
}

void GameFlow::Report(std::optional<GameState> state) {
  engine::Engine& game = *engine();
  // Read before a win raises the number: winning level 7 reports 7 everywhere, while 8 is stored.
  const int n = levelNumber.Value();
  const std::string level = std::to_string(n);
  if (state == GameState::Gameplay) {
    AnalyticsService::LevelStarted(game, n);
    AnalyticsSdk::NewProgressionEvent(game, ProgressionStatus::Start, "level-start-" + level);
    GameSession::Of(game).publish(LevelStarted{n});
  } else if (state == GameState::LevelComplete) {
    AnalyticsService::LevelCompleted(game, n);
    AnalyticsSdk::NewProgressionEvent(game, ProgressionStatus::Complete, "level-complete-" + level);
    levelNumber.SetValue(n + 1);
    // Save changes memory only, so SaveProgress must follow for the level to survive a restart.
    SaveLoad::Save<int>(SaveKeys::_level.Key, n + 1);
    SaveLoad::SaveProgress();
    SoundManager::Of(game).Play("level_won");
    GameSession::Of(game).vibration->VibrateSuccess();
    GameSession::Of(game).publish(LevelWon{n});
  } else if (state == GameState::LevelFail) {
    AnalyticsService::LevelFailed(game, n);
    AnalyticsSdk::NewProgressionEvent(game, ProgressionStatus::Fail, "level-fail-" + level);
    SoundManager::Of(game).Play("level_lost");
    GameSession::Of(game).vibration->VibrateFailure();
    GameSession::Of(game).publish(LevelLost{n});
  }
}

}  // namespace jamless
