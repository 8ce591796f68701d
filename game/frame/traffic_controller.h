#pragma once
#include "engine/core/component.h"
#include "game/frame/state_channel.h"
#include "game/session/play_events.h"
#include "game/session/shared_variable.h"

namespace jamless {

// One per level scene, registered on the game session: the player's state, the count of cars on the map and of the
// angry ones among them, counted from the session's events as they are published, and the pause around rewarded
// ads.
class TrafficController : public engine::ComponentOf<TrafficController>, public GameStateReactor {
 public:
  using PlayerState = jamless::PlayerState;

  void onCreate() override;
  void onDestroy() override;
  void onFrame() override;

  void OnGameState(const EventArgs& param) override;

  // For scene controls.
  void LevelComplete();
  void LevelFail();

  // A paused game creeps rather than stops.
  void PauseGame();
  void ResumeGame();

  PlayerState playerState() const;
  void setPlayerState(PlayerState state);
  bool levelEnded() const { return LevelEnded(playerState()); }

  GameStateChannel* gameStateChannel = nullptr;
  SharedValue<int> sharedLevelIndex;  // the level manager's index into the playable level list
  int carsOnMap = 0;
  int angryCars = 0;

 private:
  // A car spawned or arrived, turned angry or calm: one more or one less; a count never goes below 0.
  void Count(const PlayEvent& event);

  int listening_ = -1;
};

// Raises LevelComplete or LevelFail on `channel`, unless the level of `game` has already ended: every level-end
// raise advances and saves the level, so a level may end only once. The level's end is read from the traffic
// controller's player state, so the controller must hear the channel. Returns whether it raised.
bool RaiseLevelEnd(engine::Engine& game, GameStateChannel& channel, GameState outcome);

}  // namespace jamless
