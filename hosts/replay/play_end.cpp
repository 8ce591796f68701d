/*
 * Remembers that the level was won or lost and weighs it with the input script's progress and a
 * showing ad to decide when a replay stops.
 */
#include "hosts/replay/play_end.h"

#include <variant>

#include "game/services/ad_service.h"
#include "game/session/game_session.h"
#include "hosts/replay/input_script.h"

namespace jamless::replay {

LevelEndWatch::LevelEndWatch(PlayEvents& events)
    : events_(events), key_(events.listen([this](const PlayEvent& event) {
        ended_ =
            ended_ || std::holds_alternative<LevelWon>(event.what) || std::holds_alternative<LevelLost>(event.what);
      })) {}

// The listener captures this, so it must not outlive the object.
LevelEndWatch::~LevelEndWatch() { events_.stopListening(key_); }

bool PlayIsOver(const GameSession& session, bool levelEnded, const InputScriptPlayer& input) {
  return levelEnded && input.finished() && !(session.ads && session.ads->showing());
}

}  // namespace jamless::replay
