#pragma once

#include "game/session/play_events.h"

namespace jamless {
struct GameSession;
}

namespace jamless::replay {

class InputScriptPlayer;

// Hears the level's end: won or lost once is ended for good, even when a replay tapped on the panel starts it again.
class LevelEndWatch {
 public:
  explicit LevelEndWatch(PlayEvents& events);
  LevelEndWatch(const LevelEndWatch&) = delete;
  LevelEndWatch& operator=(const LevelEndWatch&) = delete;
  ~LevelEndWatch();

  bool ended() const { return ended_; }

 private:
  PlayEvents& events_;
  int key_;
  bool ended_ = false;
};

// Both hosts stop a replayed game by this rule, so that they end in the same state: after the level's end, play goes
// on only for the input file's touches still to come, such as taps on the level-end panels, and for an ad they
// showed, whose end may pay.
bool PlayIsOver(const GameSession& session, bool levelEnded, const InputScriptPlayer& input);

}  // namespace jamless::replay
