#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace engine {
class DataFolder;
class Engine;
class Log;
}  // namespace engine

namespace jamless {

// Stand-in for the publisher's remote configuration service: answers each key from a JSON object of overrides
// (key → value) and with the caller's default when it has none. A source that is not a JSON object, and a value
// of the wrong type for the read, are reported once in the log (with the key) and ignored, so the game always
// starts on its built-in defaults.
class RemoteConfig {
 public:
  static constexpr std::string_view kFileName = "remote-config.json";

  // The service of `engine`'s game; it holds no overrides until one of the loads below.
  static RemoteConfig& Of(engine::Engine& engine);

  // Takes the overrides from kFileName in `folder`; without that file there are none.
  void Load(const engine::DataFolder& folder, engine::Log& log);
  // Takes the overrides from `text` (nullopt: the source could not be read); `source` names it in log lines.
  // Replaces any earlier overrides. `log` receives the reports of later reads as well, so it must outlive them.
  void Load(const std::optional<std::string>& text, std::string_view source, engine::Log& log);
  // Back to no overrides.
  void Clear();

  std::string Get(std::string_view key, std::string _default);
  int GetInt(std::string_view key, int _default);
  float GetFloat(std::string_view key, float _default);

  // What the overrides were read from; empty when none were loaded.
  const std::string& source() const { return source_; }

 private:
  // The override for `key` when it has the type `wanted` names; a mismatch is logged once per key.
  const nlohmann::json* find(std::string_view key, bool (*fits)(const nlohmann::json&), std::string_view wanted);

  nlohmann::json overrides_ = nlohmann::json::object();
  std::string source_;
  engine::Log* log_ = nullptr;
  std::set<std::string, std::less<>> reported_;
};

}  // namespace jamless
