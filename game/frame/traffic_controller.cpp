/*
 * Keeps the level's player state and car counts up to date and guards the level's end. Session
 * events reach Count through the listener set in onCreate, and onFrame passes both counts to the
 * happiness meter. Game states arrive in OnGameState, which stores the matching player state on
 * the game session. RaiseLevelEnd reads that state back through the registered controller, so a
 * level that has ended refuses a second end.
 */
#include "game/frame/traffic_controller.h"

#include "engine/core/engine.h"
#include "engine/core/invariant.h"
#include "engine/services/log.h"
#include "engine/services/preferences.h"
#include "game/frame/happiness_meter.h"
#include "game/config/remote_config_manager.h"
#include "game/session/game_session.h"

namespace jamless {

namespace {
// Without a configuration object the rating step is skipped.
bool RatingShowOn(const GameSession& session) {
  return session.configuration && session.configuration->IsRatingShow == 1;
}

// A decrease at 0 is dropped. The counts are public fields, so one could be set negative from
// outside: -5 increased gives -4, which the invariant reports.
void CountOne(int& counter, bool increase) {
  if (increase)
    ++counter;
  else if (counter > 0)
    --counter;
  ENGINE_INVARIANT(counter >= 0, "a car count of " << counter);
}
}  // namespace

void TrafficController::onCreate() {
  GameSession& session = GameSession::Of(*engine());
  session.traffic = this;
  session.playerState = PlayerState::main;
  listening_ = session.events().listen([this](const PlayEvent& event) { Count(event); });
}

void TrafficController::onDestroy() {
  GameSession& session = GameSession::Of(*engine());
  // The listener captured `this`, so it must not outlive the controller.
  session.events().stopListening(listening_);
  session.playerState.reset();
}

TrafficController::PlayerState TrafficController::playerState() const {
  return GameSession::Of(*engine()).playerState.value_or(PlayerState::main);
}

void TrafficController::setPlayerState(PlayerState state) { GameSession::Of(*engine()).playerState = state; }

void TrafficController::Count(const PlayEvent& event) {
  // The lambda is compiled for each event type and compares it exactly. An event without a line
  // here changes neither count, so a new one that should count needs its own line.
  std::visit(
      [this]<class Happening>(const Happening&) {
        if constexpr (std::is_same_v<Happening, CarSpawned>) CountOne(carsOnMap, true);
        if constexpr (std::is_same_v<Happening, CarReachedExit>) CountOne(carsOnMap, false);
        if constexpr (std::is_same_v<Happening, CarTurnedAngry>) CountOne(angryCars, true);
        if constexpr (std::is_same_v<Happening, CarCalmedDown>) CountOne(angryCars, false);
      },
      event.what);
}

void TrafficController::onFrame() {
  if (HappinessMeter* meter = GameSession::Of(*engine()).happinessMeter)
    meter->UpdateHappiness(carsOnMap, angryCars);
}

void TrafficController::OnGameState(const EventArgs& param) {
  const auto state = StateOf(param);
  if (state == GameState::Gameplay) {
    setPlayerState(PlayerState::play);
  } else if (state == GameState::LevelComplete) {
    engine()->time().setTimeScale(1);
    engine::Preferences& preferences = engine()->preferences();
    // Writes the flag only at index 0 with the rating enabled, and only while the stored value is
    // still 0.
    if (RatingShowOn(GameSession::Of(*engine())) && sharedLevelIndex.Value() == 0 &&
        preferences.getInt("IsRatingShowed", 0) == 0)
      preferences.setInt("IsRatingShowed", 1);
    setPlayerState(PlayerState::complete);
  } else if (state == GameState::LevelFail) {
    engine()->time().setTimeScale(1);
    setPlayerState(PlayerState::fail);
  }
}

void TrafficController::LevelComplete() {
  if (gameStateChannel) RaiseLevelEnd(*engine(), *gameStateChannel, GameState::LevelComplete);
}

void TrafficController::LevelFail() {
  if (gameStateChannel) RaiseLevelEnd(*engine(), *gameStateChannel, GameState::LevelFail);
}

void TrafficController::PauseGame() { engine()->time().setTimeScale(kPausedTimeScale); }
// Sets 1 rather than the scale before the pause, so a game running at 2 resumes at 1.
void TrafficController::ResumeGame() { engine()->time().setTimeScale(1); }

bool RaiseLevelEnd(engine::Engine& game, GameStateChannel& channel, GameState outcome) {
  // With no controller registered the guard passes and the state is raised.
  if (const TrafficController* controller = GameSession::Of(game).traffic; controller && controller->levelEnded()) {
    game.log().line("The level has already ended; a further level-end state was not raised.");
    return false;
  }
  channel.Raise(Boxed(outcome));
  return true;
}

}  // namespace jamless
