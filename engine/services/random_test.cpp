/*
 * Pins exact outputs of Random for fixed seeds, then checks the bounds and the spread of its
 * float, integer and sphere draws. The generators are seeded with constants, so a run repeats
 * exactly and the statistical margins cannot fail at random. The mappings draw from one shared
 * state: in the pinned sequence, a mapping that takes more or fewer raw values shifts the results
 * after it.
 */
#include "engine/services/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <glm/geometric.hpp>
#include <limits>
#include <vector>

namespace engine {
namespace {

TEST(Random, RawOutputIsThePcg32ReferenceSequence) {
  // pcg32_srandom_r(42, 54) of the PCG reference implementation (its demo program prints these).
  Random random(42);
  // Only 42 is passed in; stream 54 is built into the increment, (54 << 1) | 1 = 109.
  const std::array<std::uint32_t, 6> expected{0xa15c02b7u, 0x7b47f409u, 0xba1d3330u,
                                              0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
  for (std::uint32_t e : expected) {
    EXPECT_EQ(random.next(), e);
  }
}

TEST(Random, MappingsGiveAFixedSequence) {
  // Pinned outputs of our own float, integer and sphere mappings, checked to be the same in the emscripten
  // build. A platform-dependent mapping (a standard distribution, another float conversion) would change them.
  // The draws sit in braced lists, which run left to right; function arguments would not be ordered.
  Random random(2024);
  const std::array<float, 4> values{random.value(), random.value(), random.value(), random.value()};
  const float f = random.range(-5.0f, 5.0f);
  // The last range spans 2^32 - 1 values, so its rejection threshold is 2^32 mod (2^32 - 1) = 1
  // and only a raw 0 is drawn again.
  const std::array<int, 4> ints{random.range(0, 10), random.range(-3, 3), random.range(100, 1000),
                                random.range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max())};

  const std::array<float, 4> expectedValues{0.68181932f, 0.366606623f, 0.86004889f, 0.115474172f};
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(values[i], expectedValues[i]) << i;
  }
  // Nine significant digits are enough to identify one float, so exact equality is meant here.
  EXPECT_EQ(f, 1.79006481f);
  const std::array<int, 4> expectedInts{5, 1, 980, 2072769776};
  EXPECT_EQ(ints, expectedInts);

  Random sphere(9);
  const glm::vec3 p = sphere.insideUnitSphere();
  // Hexadecimal literals give the floats exactly. The point is about (-0.369, 0.486, -0.762), with
  // a squared length near 0.95, inside the ball.
  EXPECT_EQ(p.x, -0x1.79bc4cp-2f);
  EXPECT_EQ(p.y, 0x1.f12c2p-2f);
  EXPECT_EQ(p.z, -0x1.85e694p-1f);
}

TEST(Random, SameSeedSameSequenceAndReseedRestarts) {
  Random a(7);
  Random b(7);
  Random c(8);
  std::vector<std::uint32_t> first;
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const std::uint32_t x = a.next();
    first.push_back(x);
    EXPECT_EQ(x, b.next());
    // Once a difference is found, the short circuit stops drawing from `c`; until then the
    // generators are in step, which is all the comparison needs.
    differs = differs || x != c.next();
  }
  EXPECT_TRUE(differs);
  // `a` is 100 draws in by now, so this shows that seed() replaces the old state and does not add
  // to it.
  a.seed(7);
  for (std::uint32_t x : first) {
    EXPECT_EQ(a.next(), x);
  }
}

TEST(Random, DefaultSeedIsZero) {
  Random a;
  Random b(0);
  EXPECT_EQ(a.next(), b.next());
  EXPECT_EQ(a.value(), b.value());
}

TEST(Random, ValueCoversTheClosedUnitInterval) {
  Random random(1);
  // Both start at the opposite end, so that the draws alone move them.
  float lo = 1.0f;
  float hi = 0.0f;
  for (int i = 0; i < 200000; ++i) {
    const float v = random.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // About 200 of the 200,000 draws should fall below 0.001, and as many above 0.999.
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
}

struct FloatRange {
  float lo;
  float hi;
};

TEST(Random, FloatRangeStaysWithinBothBounds) {
  // Near a million, neighbouring floats are 1/16 apart, so that range holds just 17 values and
  // nearly every sum is rounded.
  const std::array<FloatRange, 6> cases{
      {{0.0f, 1.0f}, {-1.0f, 1.0f}, {10.0f, 10.5f}, {-100.0f, -99.0f}, {1e6f, 1e6f + 1.0f}, {0.1f, 0.3f}}};
  Random random(3);
  for (const FloatRange& c : cases) {
    float seenLo = c.hi;
    float seenHi = c.lo;
    for (int i = 0; i < 50000; ++i) {
      const float v = random.range(c.lo, c.hi);
      ASSERT_GE(v, c.lo) << c.lo << ".." << c.hi;
      ASSERT_LE(v, c.hi) << c.lo << ".." << c.hi;
      seenLo = std::min(seenLo, v);
      seenHi = std::max(seenHi, v);
    }
    const float span = c.hi - c.lo;
    // About 500 of 50,000 draws land in each outer hundredth. In the range at a million, a
    // hundredth is less than one float step, so the bound itself must turn up.
    EXPECT_LT(seenLo - c.lo, span * 0.01f) << c.lo << ".." << c.hi;
    EXPECT_LT(c.hi - seenHi, span * 0.01f) << c.lo << ".." << c.hi;
  }
}

TEST(Random, FloatRangeWithEqualOrSwappedBounds) {
  Random random(4);
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(random.range(2.5f, 2.5f), 2.5f);
    // The span is -2, so the result runs from 3 down to 1; range() sorts the bounds before
    // clamping, as std::clamp needs the lower one first.
    const float v = random.range(3.0f, 1.0f);
    EXPECT_GE(v, 1.0f);
    EXPECT_LE(v, 3.0f);
  }
}

TEST(Random, BothFloatBoundsAreReachable) {
  // value() has 2^24 equally likely outcomes, so exactly 0 and exactly 1 each turn up within some tens of
  // millions of draws (the seed fixes when).
  Random random(5);
  bool sawZero = false;
  bool sawOne = false;
  // Stops as soon as both bounds have been seen. The cap is about 24 times 2^24 draws.
  for (int i = 0; i < 400'000'000 && !(sawZero && sawOne); ++i) {
    const float v = random.value();
    sawZero = sawZero || v == 0.0f;
    sawOne = sawOne || v == 1.0f;
  }
  EXPECT_TRUE(sawZero);
  EXPECT_TRUE(sawOne);
}

struct IntRange {
  int lo;
  int hi;
};

TEST(Random, IntRangeExcludesTheUpperBoundAndReachesEveryOtherValue) {
  const std::array<IntRange, 6> cases{{{0, 1}, {0, 2}, {0, 10}, {-5, 5}, {7, 13}, {-3, -1}}};
  Random random(6);
  for (const IntRange& c : cases) {
    // One counter per value, indexed by the distance from lo: for -5..5, the value -5 uses slot 0
    // and 4 uses slot 9.
    std::vector<int> counts(static_cast<std::size_t>(c.hi - c.lo), 0);
    for (int i = 0; i < 20000; ++i) {
      const int v = random.range(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LT(v, c.hi);
      ++counts[static_cast<std::size_t>(v - c.lo)];
    }
    for (std::size_t k = 0; k < counts.size(); ++k) {
      // Roughly uniform: each value within 15% of its expected share.
      const double expected = 20000.0 / static_cast<double>(counts.size());
      // With ten values the share is 2000, so counts from 1700 to 2300 pass.
      EXPECT_NEAR(counts[k], expected, expected * 0.15) << c.lo << ".." << c.hi << " value " << k;
    }
  }
}

TEST(Random, IntRangeWithHiNotAboveLoReturnsLo) {
  Random random(7);
  // A twin with the same seed, left alone to show where the sequence stands without any draw.
  Random untouched(7);
  EXPECT_EQ(random.range(5, 5), 5);
  EXPECT_EQ(random.range(5, 4), 5);
  EXPECT_EQ(random.range(-1, -10), -1);
  // No draw is consumed.
  EXPECT_EQ(random.next(), untouched.next());
}

TEST(Random, IntRangeAtTheExtremesOfInt) {
  Random random(8);
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  for (int i = 0; i < 10000; ++i) {
    // The distance between these bounds overflows an int, so range() subtracts in 64 bits.
    EXPECT_LT(random.range(kMin, kMax), kMax);
    // A span of 1 leaves remainder 0 for any raw value, hence lo.
    EXPECT_EQ(random.range(kMax - 1, kMax), kMax - 1);
    EXPECT_EQ(random.range(kMin, kMin + 1), kMin);
  }
}

TEST(Random, InsideUnitSphereHasLengthAtMostOne) {
  Random random(9);
  glm::vec3 sum(0.0f);
  float longest = 0.0f;
  for (int i = 0; i < 100000; ++i) {
    const glm::vec3 p = random.insideUnitSphere();
    ASSERT_LE(glm::length(p), 1.0f);
    sum += p;
    longest = std::max(longest, glm::length(p));
  }
  // The shell beyond 0.99 holds 1 - 0.99^3, about 3% of the ball, so some 3000 points should reach
  // it.
  EXPECT_GT(longest, 0.99f);
  // Centred on the origin.
  EXPECT_LT(glm::length(sum / 100000.0f), 0.02f);
}

}  // namespace
}  // namespace engine
