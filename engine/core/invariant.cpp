/*
 * Prints the broken condition to stderr, flushes because abort need not, then aborts so no caller
 * continues.
 */
#include "engine/core/invariant.h"

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

void invariantFailed(const char* condition, const char* file, int line, const std::string& found) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n  found: %s\n", file, line, condition, found.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace engine::detail
