/*
 * Turns a raised game state into what the player sees and what gets recorded. The panel reactors
 * show their panel on their own state and hide it on others; the level reactors act on one state,
 * report and publish it, and on a win store the next level. They can share one level variable, so
 * a win changes the number that reactors called later in the same raise would read.
 */
#include "game/frame/state_reactors.h"

#include "engine/core/engine.h"
#include "game/levels/save_load.h"
#include "game/services/publisher_sdks.h"
#include "game/session/game_session.h"

namespace jamless {

namespace {
void SetActive(const engine::Ref<engine::GameObject>& panel, bool active) {
  if (panel) panel->setActive(active);
}
}  // namespace

void UMMainMenu::OnEventRaisedCallback(const EventArgs& param) {
  // A payload without a state compares unequal, so it hides the menu too.
  SetActive(_mainMenu.Panel, StateOf(param) == GameState::MainMenu);
}

void UMGameplay::OnEventRaisedCallback(const EventArgs& param) {
  if (StateOf(param) != GameState::Gameplay) {
    SetActive(_gameplay.Panel, false);
    return;
  }
  if (_gameplay.levelNumber) _gameplay.levelNumber->setText(_gameplay.LevelText + std::to_string(_startLevel.Value()));
  SetActive(_gameplay.Panel, true);
}

// The panel and the callback are taken by value, so the suspended routine keeps its own copies
// while it waits.
engine::Routine LevelEndScreen::GameEnd(engine::Ref<engine::GameObject> gameEnd, float time,
                                        std::function<void()> OnComplete) {
  co_await engine::WaitSeconds{time};
  SetActive(gameEnd, true);
  if (OnComplete) OnComplete();
}

void LevelEndScreen::React(const EventArgs& param, GameState shownOn, LevelEndPanel& panel) {
  if (StateOf(param) != shownOn) {
    SetActive(panel.Panel, false);
    return;
  }
  // The delay is read just once, when the routine is made; a later change to panel.delay has no
  // effect on it.
  if (!isCalled.valid()) isCalled = GameEnd(panel.Panel, panel.delay, nullptr);
  startRoutine(isCalled);
}

// A repeated Gameplay raise reports the start again, even for the same level.
void LMGameplay::OnEventRaisedCallback(const EventArgs& param) {
  if (StateOf(param) != GameState::Gameplay) return;
  const int n = _startLevel.Value();
  Orvelant::LevelStarted(*engine(), n);
  AnalyticsSdk::NewProgressionEvent(*engine(), ProgressionStatus::Start, "level-start-" + std::to_string(n));
  GameSession::Of(*engine()).publish(LevelStarted{n});
}

void LMLevelComplete::OnEventRaisedCallback(const EventArgs& param) {
  if (StateOf(param) != GameState::LevelComplete) return;
  // Read before the variable moves on: at level 7 the reports and LevelWon carry 7, while the
  // variable and the save get 8.
  const int n = _startLevel.Value();
  Orvelant::LevelCompleted(*engine(), n);
  AnalyticsSdk::NewProgressionEvent(*engine(), ProgressionStatus::Complete, "level-complete-" + std::to_string(n));
  GameSession::Of(*engine()).publish(LevelWon{n});
  _startLevel.SetValue(n + 1);
  SaveLoad::Save<int>(SaveKeys::_level.Key, n + 1);
  SaveLoad::SaveProgress();
  // Vibration.VibrateSuccess() joins here once the vibration service exists.
}

void LMLevelFail::OnEventRaisedCallback(const EventArgs& param) {
  if (StateOf(param) != GameState::LevelFail) return;
  const int n = _startLevel.Value();
  Orvelant::LevelFailed(*engine(), n);
  AnalyticsSdk::NewProgressionEvent(*engine(), ProgressionStatus::Fail, "level-fail-" + std::to_string(n));
  GameSession::Of(*engine()).publish(LevelLost{n});
  // Vibration.VibrateFailure() joins here once the vibration service exists.
}

void VFXMLevelComplete::OnEventRaisedCallback(const EventArgs& param) {
  if (StateOf(param) == GameState::LevelComplete && _levelComplete.Confetti) _levelComplete.Confetti->play();
}

}  // namespace jamless
