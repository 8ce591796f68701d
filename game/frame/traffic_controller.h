#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "game/frame/game_event.h"
#include "game/frame/generic_variable.h"

namespace jamless {

// One per level scene: the player's state, the count of cars on the map and of the angry ones among them, and the
// pause around rewarded ads.
class TrafficController : public engine::ComponentOf<TrafficController>, public IGenericCallback {
 public:
  enum class PlayerState : std::int32_t { main = 0, play = 1, fail = 2, complete = 3 };

  static inline engine::Ref<TrafficController> instance;

  void onCreate() override { instance = this; }
  void onFrame() override;

  // Counts one car more or less; a count never goes below 0.
  void SetTrafficInfo(bool isTotal, bool increase);
  void OnEventRaisedCallback(const EventArgs& param) override;

  // For scene controls.
  void LevelComplete();
  void LevelFail();

  // A paused game creeps rather than stops.
  void PauseGame();
  void ResumeGame();

  bool levelEnded() const { return playerState == PlayerState::fail || playerState == PlayerState::complete; }

  PlayerState playerState = PlayerState::main;
  GameEvent* _gameStateEvent = nullptr;
  GenericReference<int> _currentLevel;  // the level manager's index into the playable level list
  int TOTALCARCOUNT = 0;
  int REDCARCOUNT = 0;
};

// Raises LevelComplete or LevelFail on `channel`, unless this level has already ended: every level-end raise
// advances and saves the level, so a level may end only once. The level's end is read from the traffic
// controller's player state, so the controller must hear the channel. Returns whether it raised.
bool RaiseLevelEnd(GameEvent& channel, GameState outcome);

}  // namespace jamless
