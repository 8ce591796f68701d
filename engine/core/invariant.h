#pragma once
// Invariants that must hold whatever the input: a counter below zero or a car on two roads is a fault in our code,
// not a game situation to recover from. Checked in builds without NDEBUG (the sanitizer build among them) and
// compiled out of the release build, so a check may read as much state as it needs.
//
//   ENGINE_INVARIANT(count >= 0, "count " << count << " after removing " << name);
//
// The second argument is streamed into the report, so it states what was found, not only what was expected.
#include <sstream>
#include <string>

namespace engine::detail {
[[noreturn]] void invariantFailed(const char* condition, const char* file, int line, const std::string& found);
}  // namespace engine::detail

#ifdef NDEBUG
#define ENGINE_INVARIANT(condition, found) \
  do {                                     \
  } while (false)
#else
#define ENGINE_INVARIANT(condition, found)                                                      \
  do {                                                                                          \
    if (!(condition)) {                                                                         \
      std::ostringstream invariantFound_;                                                       \
      invariantFound_ << found;                                                                 \
      ::engine::detail::invariantFailed(#condition, __FILE__, __LINE__, invariantFound_.str()); \
    }                                                                                           \
  } while (false)
#endif
