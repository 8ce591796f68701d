/*
 * Advances the engine frame by frame until the initial traffic creator has used up its time limit,
 * then clicks the play button.
 */
#include "hosts/replay/play_start.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"
#include "game/traffic/initial_traffic_creator.h"

namespace jamless::replay {

bool WarmUpOver(const engine::Engine& engine) {
  const auto* creator = engine.findFirst<InitialTrafficCreator>();
  // Without a creator the warm-up counts as not over, so StartPlay runs to its limit.
  return creator && creator->executionStarted && creator->realSecondsLimit - creator->realSecondsElapsed <= 0;
}

bool TapToPlay(engine::Engine& engine) {
  engine::GameObject* tap = engine.find("TapToPlay");
  engine::Button* button = tap ? tap->getComponent<engine::Button>() : nullptr;
  if (button) button->click();
  return button != nullptr;
}

bool StartPlay(engine::Engine& engine, float frameSeconds) {
  // Counts frames, not wall-clock time: at 1/60 s a frame, 60 s gives 3600.
  const long long limit = std::llround(kWarmUpLimitSeconds / frameSeconds);
  for (long long frame = 0; !WarmUpOver(engine); ++frame) {
    if (frame == limit) return false;
    engine.advance(frameSeconds);
  }
  return TapToPlay(engine);
}

}  // namespace jamless::replay
