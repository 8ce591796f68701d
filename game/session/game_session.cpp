/*
 * Builds the timed event for a happening from the engine's clock.
 */
#include "game/session/game_session.h"

namespace jamless {

void GameSession::publish(Happening what) {
  events_.publish({engine_.time().frameCount(), engine_.time().time(), std::move(what)});
}

}  // namespace jamless
