#pragma once

namespace engine {
class Engine;
}

namespace jamless::replay {

// Whether a tap now starts play at once: the warm-up behind the main menu has run its course.
bool WarmUpOver(const engine::Engine& engine);

// Taps the main menu's "tap to play"; false when there is none to tap.
bool TapToPlay(engine::Engine& engine);

}  // namespace jamless::replay
