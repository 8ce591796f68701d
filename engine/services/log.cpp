#include "engine/services/log.h"

#include <algorithm>

namespace engine {

void Log::line(std::string text) {
  if (!sink_) {
    lines_.push_back(std::move(text));
    return;
  }
  // The sink gets our own copy: a sink that logs again may grow lines_ while it still reads its argument.
  lines_.push_back(text);
  sink_(text);
}

bool Log::contains(std::string_view fragment) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [fragment](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

}  // namespace engine
