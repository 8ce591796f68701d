#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Limits on JSON that comes from files a player or a server controls. The largest real document, the level
// table, is about 100 KB and nests two deep. Printing a value recurses once per level, so without a depth limit a
// hostile file overflows the stack; without a size limit a few lines of it can take gigabytes once split up.
inline constexpr std::size_t kMaxJsonInputBytes = std::size_t{1} << 20;
inline constexpr int kMaxJsonInputDepth = 64;

// Follows JSON text a character at a time: whether each one belongs to a string, its quotes included.
class JsonStringTracker {
 public:
  bool inString(char c) {
    if (inside_) {
      if (escaped_) {
        escaped_ = false;
      } else if (c == '\\') {
        escaped_ = true;
      } else if (c == '"') {
        inside_ = false;
      }
      return true;
    }
    inside_ = c == '"';
    return inside_;
  }

 private:
  bool inside_ = false, escaped_ = false;
};

// Whether the brackets of `text`, outside strings, nest deeper than kMaxJsonInputDepth: exact for valid JSON, and
// for anything else the parser has the last word. (The parser's own hook for this, its callback, rescans the
// parent's elements whenever an object ends, which is quadratic in a long array of objects.)
inline bool nestsTooDeep(std::string_view text) {
  int depth = 0;
  JsonStringTracker strings;
  for (const char c : text) {
    if (strings.inString(c)) continue;
    if (c == '[' || c == '{') {
      if (++depth > kMaxJsonInputDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// `text` with every number too large for a double (1e400) in quotes, so that the parser, which refuses the whole
// text for one of them, reads it as a text of the wrong type instead; nullopt when there is none.
inline std::optional<std::string> quotedHugeNumbers(std::string_view text) {
  std::string quoted;
  bool any = false;
  JsonStringTracker strings;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (strings.inString(c) || (c != '-' && (c < '0' || c > '9'))) {
      quoted += c;
      ++i;
      continue;
    }
    const std::size_t end = std::min(text.find_first_not_of("0123456789+-.eE", i), text.size());
    const std::string number(text.substr(i, end - i));
    const bool huge = std::isinf(std::strtod(number.c_str(), nullptr));
    quoted += huge ? '"' + number + '"' : number;
    any = any || huge;
    i = end;
  }
  return any ? std::optional<std::string>(std::move(quoted)) : std::nullopt;
}

// `text` parsed (no exceptions: the web build has none), or a discarded value. When a limit refused the text,
// `problem` says which in words that follow the file's name ("is larger than 1 MiB", "nests deeper than 64
// levels"); for text that is simply not JSON it stays empty, and the caller words that itself. A number too large
// for a double reads as the text of its digits, so that it costs only its own key.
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
  Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) {
    if (const std::optional<std::string> quoted = quotedHugeNumbers(text)) {
      parsed = Json::parse(*quoted, nullptr, /*allow_exceptions=*/false);
    }
  }
  return parsed;
}

}  // namespace engine
