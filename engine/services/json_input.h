#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// Limits on JSON that comes from files a player or a server controls. The largest real document, the level
// table, is about 100 KB and nests two deep. Printing a value recurses once per level, so without a depth limit a
// hostile file overflows the stack; without a size limit a few lines of it can take gigabytes once split up.
inline constexpr std::size_t kMaxJsonInputBytes = std::size_t{1} << 20;
inline constexpr int kMaxJsonInputDepth = 64;

// Whether the brackets of `text`, outside strings, nest deeper than kMaxJsonInputDepth: exact for valid JSON, and
// for anything else the parser has the last word. (The parser's own hook for this, its callback, rescans the
// parent's elements whenever an object ends, which is quadratic in a long array of objects.)
inline bool nestsTooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonInputDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// `text` parsed (no exceptions: the web build has none), or a discarded value. When a limit refused the text,
// `problem` says which in words that follow the file's name ("is larger than 1 MiB", "nests deeper than 64
// levels"); for text that is simply not JSON it stays empty, and the caller words that itself.
template <class Json>
Json parseJsonInput(std::string_view text, std::string& problem) {
  if (text.size() > kMaxJsonInputBytes) {
    problem = "is larger than 1 MiB";
    return Json(Json::value_t::discarded);
  }
  if (nestsTooDeep(text)) {
    problem = "nests deeper than " + std::to_string(kMaxJsonInputDepth) + " levels";
    return Json(Json::value_t::discarded);
  }
  return Json::parse(text, nullptr, /*allow_exceptions=*/false);
}

}  // namespace engine
