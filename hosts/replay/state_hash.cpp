/*
 * Writes each car's position, follower percent and state as hexadecimal text, one line per car,
 * and returns the SHA-256 of the whole text.
 */
#include "hosts/replay/state_hash.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/services/sha256.h"
#include "engine/spline/spline_follower.h"
#include "game/traffic/car.h"

namespace jamless::replay {

namespace {

// The bits of `value` as an unsigned number of the same size (the web build's standard library has no bit_cast).
template <class Bits, class Value>
Bits bitsOf(Value value) {
  static_assert(sizeof(Bits) == sizeof(Value));
  Bits bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

std::string StateHash(const engine::Engine& engine) {
  std::string state;
  const auto add = [&state](auto value) {
    // Sixteen hex digits at most for 64 bits, plus the space and the terminator, make 18 bytes.
    char text[24];
    std::snprintf(text, sizeof text, "%llx ", static_cast<unsigned long long>(value));
    state += text;
  };
  for (const Car* car : engine.findAll<Car>()) {
    const glm::vec3 at = car->transform().position();
    // Raw bits keep differences that decimal rounding would hide: 1.0f is added as 3f800000.
    for (int axis = 0; axis < 3; ++axis) add(bitsOf<std::uint32_t>(at[axis]));
    // A car without a follower still adds a 0, so every line has eight fields.
    add(car->follower() ? bitsOf<std::uint64_t>(car->follower()->percent()) : 0);
    add(static_cast<int>(car->mood()));
    add(static_cast<int>(car->direction()));
    add(car->queuedAtGate());
    add(car->inJunctionBox());
    state += '\n';
  }
  return engine::sha256Hex(state);
}

}  // namespace jamless::replay
