#include "game/frame/traffic_controller.h"

#include "engine/core/engine.h"
#include "engine/services/log.h"
#include "engine/services/preferences.h"
#include "game/frame/happiness_meter.h"
#include "game/levels/remote_config_manager.h"

namespace jamless {

namespace {
constexpr float kPausedTimeScale = 0.001f;

// Without a configuration object the rating step is skipped.
bool RatingShowOn() { return GlobalVariables::RemoteConfig && GlobalVariables::RemoteConfig->IsRatingShow == 1; }
}  // namespace

void TrafficController::onFrame() {
  if (HappinessMeter::Instance) HappinessMeter::Instance->UpdateHappiness(TOTALCARCOUNT, REDCARCOUNT);
}

void TrafficController::SetTrafficInfo(bool isTotal, bool increase) {
  int& counter = isTotal ? TOTALCARCOUNT : REDCARCOUNT;
  if (increase)
    ++counter;
  else if (counter > 0)
    --counter;
}

void TrafficController::OnEventRaisedCallback(const EventArgs& param) {
  const auto state = StateOf(param);
  if (state == GameState::Gameplay) {
    playerState = PlayerState::play;
  } else if (state == GameState::LevelComplete) {
    engine()->time().setTimeScale(1);
    engine::Preferences& preferences = engine()->preferences();
    if (RatingShowOn() && _currentLevel.Value() == 0 && preferences.getInt("IsRatingShowed", 0) == 0)
      preferences.setInt("IsRatingShowed", 1);
    playerState = PlayerState::complete;
  } else if (state == GameState::LevelFail) {
    engine()->time().setTimeScale(1);
    playerState = PlayerState::fail;
  }
}

void TrafficController::LevelComplete() {
  if (_gameStateEvent) RaiseLevelEnd(*_gameStateEvent, GameState::LevelComplete);
}

void TrafficController::LevelFail() {
  if (_gameStateEvent) RaiseLevelEnd(*_gameStateEvent, GameState::LevelFail);
}

void TrafficController::PauseGame() { engine()->time().setTimeScale(kPausedTimeScale); }
void TrafficController::ResumeGame() { engine()->time().setTimeScale(1); }

bool RaiseLevelEnd(GameEvent& channel, GameState outcome) {
  if (TrafficController* controller = TrafficController::instance; controller && controller->levelEnded()) {
    controller->engine()->log().line("The level has already ended; a further level-end state was not raised.");
    return false;
  }
  channel.Raise(Boxed(outcome));
  return true;
}

}  // namespace jamless
