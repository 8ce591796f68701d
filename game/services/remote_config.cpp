/*
 * Parses a JSON object into overrides_ and answers typed reads from it. Each load drops the
 * previous state first, and a text that gives no object leaves the overrides empty, so reads fall
 * through to the caller's default. The three getters share find and differ in the type test and
 * the wording they hand it.
 */
#include "game/services/remote_config.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "engine/core/engine.h"
#include "engine/services/data_folder.h"
#include "engine/services/json_input.h"
#include "engine/services/log.h"

namespace jamless {

namespace {

bool isInt(const nlohmann::json& value) {
  // The parser stores non-negative whole numbers as unsigned. 3 passes, while 3000000000 is above
  // 2147483647 and is refused before get<int> could narrow it.
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::numeric_limits<int>::max();
  // Goes by the stored type, not the value, so 4.0 is refused as well.
  if (!value.is_number_integer()) return false;
  const auto v = value.get<std::int64_t>();
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}
bool isNumber(const nlohmann::json& value) { return value.is_number(); }
bool isString(const nlohmann::json& value) { return value.is_string(); }

// A value as it reads in a log line; long ones (a whole level table) are cut short.
std::string shown(const nlohmann::json& value) {
  constexpr std::size_t kLimit = 60;
  // By default dump throws on invalid UTF-8; replacing the bad bytes keeps a log message from
  // raising an exception.
  std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return text.size() <= kLimit ? text : text.substr(0, kLimit) + "...";
}

}  // namespace

RemoteConfig& RemoteConfig::Of(engine::Engine& engine) { return engine.attached<RemoteConfig>(); }

void RemoteConfig::Load(const engine::DataFolder& folder, engine::Log& log) {
  if (folder.exists(kFileName)) {
    Load(folder.read(kFileName), kFileName, log);
  } else {
    Clear();
  }
}

void RemoteConfig::Load(const std::optional<std::string>& text, std::string_view source, engine::Log& log) {
  // Must come before the two assignments below, which it would undo. It also leaves the early
  // returns with no overrides.
  Clear();
  log_ = &log;
  source_ = source;
  if (!text) {
    log.line("Remote config " + source_ + " could not be read; using the built-in defaults.");
    return;
  }
  std::string problem;
  nlohmann::json parsed = engine::parseJsonInput<nlohmann::json>(*text, problem);
  if (parsed.is_discarded() || !parsed.is_object()) {
    const std::string why = problem.empty() ? "is not a JSON object" : problem;
    log.line("Remote config " + source_ + " " + why + "; using the built-in defaults.");
    return;
  }
  overrides_ = std::move(parsed);
}

void RemoteConfig::Clear() {
  overrides_ = nlohmann::json::object();
  source_.clear();
  log_ = nullptr;
  reported_.clear();
}

const nlohmann::json* RemoteConfig::find(std::string_view key, bool (*fits)(const nlohmann::json&),
                                         std::string_view wanted) {
  const auto it = overrides_.find(key);
  if (it == overrides_.end()) return nullptr;
  // The pointer leads into overrides_, so it holds only until the next load or Clear.
  if (fits(*it)) return &*it;
  // emplace reports true only for a key not yet in the set. Clear empties the set, so a new load
  // may report the same key again.
  if (log_ && reported_.emplace(key).second) {
    log_->line("Remote config " + source_ + ": \"" + std::string(key) + "\" should be " + std::string(wanted) +
               " but is " + shown(*it) + "; keeping the default.");
  }
  return nullptr;
}

std::string RemoteConfig::Get(std::string_view key, std::string _default) {
  const nlohmann::json* value = find(key, isString, "a text");
  return value ? value->get<std::string>() : _default;
}

int RemoteConfig::GetInt(std::string_view key, int _default) {
  const nlohmann::json* value = find(key, isInt, "a whole number");
  return value ? value->get<int>() : _default;
}

float RemoteConfig::GetFloat(std::string_view key, float _default) {
  const nlohmann::json* value = find(key, isNumber, "a number");
  return value ? value->get<float>() : _default;
}

}  // namespace jamless
