#include "engine/services/random.h"

#include <algorithm>

namespace engine {

namespace {
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
// PCG32's stream selector 54 (the reference implementation's demo stream); odd, as the increment must be.
constexpr std::uint64_t kIncrement = (54ULL << 1u) | 1u;
constexpr float kMax24 = 16777215.0f;  // 2^24 - 1: every integer up to it is exact in a float
}  // namespace

Random::Random(std::uint64_t seed) { this->seed(seed); }

void Random::seed(std::uint64_t seed) {
  // pcg32_srandom_r(seed, 54)
  state_ = 0;
  next();
  state_ += seed;
  next();
}

std::uint32_t Random::next() {
  const std::uint64_t old = state_;
  state_ = old * kMultiplier + kIncrement;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::value() {
  // The top 24 bits, divided by 2^24 - 1: 0 and 1 are both reachable, and the correctly rounded IEEE division
  // gives the same float everywhere and never exceeds 1.
  return static_cast<float>(next() >> 8u) / kMax24;
}

float Random::range(float lo, float hi) {
  const float t = value();
  const float span = hi - lo;
  const float scaled = span * t;
  const float result = lo + scaled;
  // Rounding of lo + (hi - lo) * t can step one ulp past a bound; keep the result inside.
  return std::clamp(result, std::min(lo, hi), std::max(lo, hi));
}

int Random::range(int lo, int hi) {
  if (hi <= lo) {
    return lo;
  }
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(hi) - static_cast<std::int64_t>(lo));
  // Reject the lowest (2^32 mod span) raw values so that every remainder is equally likely.
  const std::uint32_t threshold = (0u - span) % span;
  std::uint32_t r = next();
  while (r < threshold) {
    r = next();
  }
  return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(r % span));
}

glm::vec3 Random::insideUnitSphere() {
  for (;;) {
    const float x = range(-1.0f, 1.0f);
    const float y = range(-1.0f, 1.0f);
    const float z = range(-1.0f, 1.0f);
    const float lengthSquared = x * x + y * y + z * z;
    if (lengthSquared <= 1.0f) {
      return {x, y, z};
    }
  }
}

}  // namespace engine
