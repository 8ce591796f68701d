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

// `text` parsed (no exceptions: the web build has none), or a discarded value. When a limit refused the text,
// `problem` says which in words that follow the file's name ("is larger than 1 MiB", "nests deeper than 64
// levels"); for text that is simply not JSON it stays empty, and the caller words that itself.
template <class Json>
Json parseJsonInput(std::string_view text, std::string& problem) {
  if (text.size() > kMaxJsonInputBytes) {
    problem = "is larger than 1 MiB";
    return Json(Json::value_t::discarded);
  }
  bool tooDeep = false;
  Json parsed = Json::parse(
      text,
      [&tooDeep](int depth, typename Json::parse_event_t event, Json&) {
        const bool opens =
            event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        if (opens && depth >= kMaxJsonInputDepth) tooDeep = true;
        return !tooDeep;
      },
      /*allow_exceptions=*/false);
  if (tooDeep) {
    problem = "nests deeper than " + std::to_string(kMaxJsonInputDepth) + " levels";
    return Json(Json::value_t::discarded);
  }
  return parsed;
}

}  // namespace engine
