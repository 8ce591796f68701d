#pragma once
// The engine's one cache trick, for its own sources: no public header includes this. A loop over objects scattered
// on the heap asks for those a few turns ahead, so that the cache misses of several turns overlap instead of each
// waiting in turn. A prefetch never faults and changes no result; only the timing tells it is there.
#include <cstddef>
#include <cstdint>

#include "engine/core/transform.h"

namespace engine::detail {

inline constexpr std::size_t kCacheLine = 64;

// Asks for every cache line of the `bytes` from `address` on.
inline void prefetch(const void* address, std::size_t bytes = 1) {
  const auto first = reinterpret_cast<std::uintptr_t>(address) / kCacheLine;
  const auto last = (reinterpret_cast<std::uintptr_t>(address) + bytes - 1) / kCacheLine;
  for (auto line = first; line <= last; ++line) __builtin_prefetch(reinterpret_cast<const void*>(line * kCacheLine));
}

// What the pose, the stamps and a walk up the chain read of a transform: the one line its local position starts.
inline void prefetchPose(const Transform& transform) { prefetch(&transform.localPosition()); }

}  // namespace engine::detail
