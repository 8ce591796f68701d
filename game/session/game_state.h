#pragma once
#include <any>
#include <cstdint>
#include <optional>
#include <vector>

namespace jamless {

// The coarse flow of the game, told to everyone through the game-state channel.
enum class GameState : std::int32_t { MainMenu = 0, Gameplay = 1, LevelComplete = 2, LevelFail = 3, Pause = 4 };

// Where the player is in a level: on its main menu, playing it, or past its end.
enum class PlayerState : std::int32_t { main = 0, play = 1, fail = 2, complete = 3 };

inline bool LevelEnded(PlayerState state) { return state == PlayerState::fail || state == PlayerState::complete; }

// The global time scale while a rewarded ad shows: the game runs almost frozen behind it.
inline constexpr float kPausedTimeScale = 0.001f;

// What a channel carries: an array of boxed values. Every raise in the game sends exactly one, the GameState.
using EventArgs = std::vector<std::any>;

inline EventArgs Boxed(GameState state) { return {state}; }

// The state carried as element 0; none when the payload holds no GameState there, which every reactor treats
// like a state that is not its own.
inline std::optional<GameState> StateOf(const EventArgs& param) {
  if (param.empty()) return std::nullopt;
  if (const auto* state = std::any_cast<GameState>(&param.front())) return *state;
  return std::nullopt;
}

// Implemented by every component that reacts to a raise.
class GameStateReactor {
 public:
  virtual ~GameStateReactor() = default;
  virtual void OnGameState(const EventArgs& param) = 0;
};

}  // namespace jamless
