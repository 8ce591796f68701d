/*
 * Reads and writes a camera speed preference, holding it within its range both ways.
 */
#include "game/services/camera_speed.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/services/preferences.h"

namespace jamless {

float CameraSpeed::Get(engine::Engine& engine) const {
  const float stored = engine.preferences().getFloat(key, standard);
  // Finiteness is tested first because std::clamp would return NaN unchanged; an infinite value
  // also gives the standard, not the nearest limit.
  return std::isfinite(stored) ? std::clamp(stored, range.x, range.y) : standard;
}

void CameraSpeed::Set(engine::Engine& engine, float value) const {
  if (std::isfinite(value)) engine.preferences().setFloat(key, std::clamp(value, range.x, range.y));
}

}  // namespace jamless
