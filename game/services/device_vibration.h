#pragma once
#include <string_view>

#include "game/session/vibration.h"

namespace engine {
class Engine;
}

namespace jamless {

// Vibrates through the engine's vibrator, short and the same for either outcome, unless the player muted
// vibration; the mute is a preference, so it survives a restart.
class DeviceVibration final : public Vibration {
 public:
  static constexpr std::string_view kMuteKey = "mute_vibration";
  static constexpr int kMilliseconds = 80;

  explicit DeviceVibration(engine::Engine& engine) : engine_(engine) {}

  void VibrateSuccess() override { vibrate("success"); }
  void VibrateFailure() override { vibrate("failure"); }

  static bool Muted(engine::Engine& engine);
  static void SetMuted(engine::Engine& engine, bool muted);

 private:
  void vibrate(std::string_view name);

  engine::Engine& engine_;
};

}  // namespace jamless
