/*
 * Sends vibration requests to the engine's vibrator, reading the mute preference anew for each one
 * so that a change counts from the next vibration.
 */
#include "game/services/device_vibration.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/services/preferences.h"
#include "engine/services/vibrator.h"

namespace jamless {

// Only a stored 1 mutes; without a stored value vibration is on.
bool DeviceVibration::Muted(engine::Engine& engine) { return engine.preferences().getInt(kMuteKey, 0) == 1; }

void DeviceVibration::SetMuted(engine::Engine& engine, bool muted) { engine.preferences().setInt(kMuteKey, muted ? 1 : 0); }

void DeviceVibration::vibrate(std::string_view name) {
  if (!Muted(engine_)) engine_.attached<engine::Vibrator>().vibrate({std::string(name), kMilliseconds});
}

}  // namespace jamless
