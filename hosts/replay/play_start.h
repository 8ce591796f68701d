#pragma once

namespace engine {
class Engine;
}

namespace jamless::replay {

// The longest a host waits for the warm-up behind the main menu: one that has not ended by then never will.
constexpr double kWarmUpLimitSeconds = 60;

// Whether a tap now starts play at once: the warm-up behind the main menu has run its course.
bool WarmUpOver(const engine::Engine& engine);

// Taps the main menu's "tap to play"; false when there is none to tap.
bool TapToPlay(engine::Engine& engine);

// Plays frames of `frameSeconds` until the warm-up has run its course, then taps to play; false, with nothing
// tapped, when the warm-up outlasts kWarmUpLimitSeconds or there is nothing to tap.
bool StartPlay(engine::Engine& engine, float frameSeconds);

}  // namespace jamless::replay
