#pragma once

#include <cstdint>
#include <glm/vec3.hpp>

namespace engine {

// Seeded random source. The generator is PCG32 (XSH RR, 64-bit state) and every mapping to floats and integers
// is our own integer/IEEE arithmetic, so a seed gives the same sequence on every compiler and standard library
// (native libstdc++ and emscripten libc++ alike). Never use std::uniform_*_distribution here: their output is
// implementation-defined. Callers keep the order of draws fixed too: two draws as arguments of one function call
// run in a compiler-dependent order (g++ and clang differ); draw into named variables, or inside a braced list.
class Random {
 public:
  explicit Random(std::uint64_t seed = 0);

  // Restarts the sequence: the same seed gives the same draws from here on.
  void seed(std::uint64_t seed);

  // Uniform in [0, 1], both bounds included (24-bit resolution).
  float value();
  // Uniform in [lo, hi], both bounds included; with hi < lo the result lies in [hi, lo].
  float range(float lo, float hi);
  // Uniform in [lo, hi): lo included, hi excluded, without modulo bias; returns lo when hi <= lo.
  int range(int lo, int hi);
  // Uniform inside the unit ball (length <= 1).
  glm::vec3 insideUnitSphere();
  // The generator's raw 32-bit output.
  std::uint32_t next();

 private:
  std::uint64_t state_ = 0;
};

}  // namespace engine
