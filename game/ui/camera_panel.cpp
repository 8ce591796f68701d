/*
 * Ties each row's slider to its camera speed when the panel is enabled, passing over rows that
 * lack either.
 */
#include "game/ui/camera_panel.h"

#include <string>

#include "engine/core/engine.h"
#include "game/services/camera_speed.h"
#include "game/ui/slider_binder.h"

namespace jamless {

void CameraPanel::onEnable() {
  SettingsPanel::onEnable();
  engine::Engine& game = *engine();
  for (const Row& row : rows) {
    if (!row.speed || !row.binder) continue;
    // Refers to the speed itself, not the row, because the slider's callback keeps this reference
    // beyond the loop.
    const CameraSpeed& speed = *row.speed;
    row.binder->Init(std::string(speed.caption), speed.Get(game), speed.range,
                     [&game, &speed](float value) { speed.Set(game, value); });
  }
}

void CameraPanel::ResetValues() {
  for (const Row& row : rows)
    if (row.speed && row.binder) row.binder->UpdateGivenValue(row.speed->standard);
}

}  // namespace jamless
