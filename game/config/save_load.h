#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {
class DataFolder;
class Engine;
class Log;
}  // namespace engine

namespace jamless {

// The typed progress keys.
struct SaveKeys {
  template <class T>
  struct Keys {
    std::string_view Key;
    T defaultValue;
  };
  // The player's 1-based level number: the next level to play.
  static constexpr Keys<int> _level{"Level", 1};
  // The highest level number that is stored or played: beyond any real game, and far enough below the int limit
  // that the level arithmetic (the next level, the list index) cannot overflow.
  static constexpr int kMaxLevel = 1'000'000;
};

// The level a stored level number plays: the number itself from 1 to SaveKeys::kMaxLevel, else the nearer end.
constexpr int PlayableLevel(int stored) { return std::clamp(stored, 1, SaveKeys::kMaxLevel); }

// The progress store, one per process: a key → value-text table kept in memory and written on demand to
// "SaveData.json" in the data folder as one document guarded by a SHA-256 digest of its entries. The file is read
// once, by the first Save or Fetch; a file whose digest does not match (or that is not a progress document at all,
// or breaks the limits of engine/services/json_input.h) counts as tampered: it is kept as
// "SaveData.json.corrupt-<n>", replaced by an empty document, and progress starts again from the defaults. A file
// that exists but cannot be read (or not set aside) is not replaced: progress starts from the defaults for this
// run, and SaveProgress refuses to write.
class SaveLoad {
 public:
  struct DictionaryParsing {
    std::string _key;
    std::string _value;
  };
  struct SavedInformation {
    std::string hashValue;
    std::vector<DictionaryParsing> _savedData;
  };

  static constexpr std::string_view fileName = "SaveData";

  // Starts the store on `engine`'s data folder and log, with nothing loaded: what a new process finds.
  // Call before anything else (until then the store keeps its file in memory); the engine must outlive the
  // store's use.
  static void Open(engine::Engine& engine);

  // Sets the key's value in memory (the file is read first if it has not been); nothing is written.
  template <class T>
  static void Save(std::string_view key, const T& value) {
    Store(key, nlohmann::json::object({{"Value", nlohmann::json::array({value})}}));
  }
  // The key's stored value, or its default when the store has none (or holds a value of another type).
  template <class T>
  static T Fetch(const SaveKeys::Keys<T>& key) {
    const std::optional<nlohmann::json> wrapped = Stored(key.Key);
    if (!wrapped || !wrapped->is_object()) return key.defaultValue;
    const auto value = wrapped->find("Value");
    if (value == wrapped->end() || !value->is_array() || value->empty()) return key.defaultValue;
    return Holds<T>(value->front()) ? value->front().template get<T>() : key.defaultValue;
  }

  // Writes the document, replacing the file; false (and a log line) when the write failed or was refused.
  static bool SaveProgress();
  // Reads the file (see above); false when it could not be read or the new document could not be written, so
  // what is in memory is not what is on disk.
  static bool LoadProgress();
  // Deletes the file if there is one (true when one was deleted); memory is untouched.
  static bool DeleteProgress();
  static std::string GetPath();
  static bool isProgressLoaded() { return loaded_; }

 private:
  static engine::DataFolder& folder();
  static engine::Log& log();
  static void Store(std::string_view key, const nlohmann::json& wrapped);
  static std::optional<nlohmann::json> Stored(std::string_view key);
  static bool WriteDocument();

  template <class T>
  static bool Holds(const nlohmann::json& v) {
    if constexpr (std::is_same_v<T, bool>) {
      return v.is_boolean();
    } else if constexpr (std::is_integral_v<T>) {
      if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<T>::max()};
      return v.is_number_integer() && v.get<std::int64_t>() >= std::int64_t{std::numeric_limits<T>::min()} &&
             v.get<std::int64_t>() <= std::int64_t{std::numeric_limits<T>::max()};
    } else if constexpr (std::is_floating_point_v<T>) {
      return v.is_number();
    } else {
      static_assert(std::is_same_v<T, std::string>, "progress values are numbers, flags or texts");
      return v.is_string();
    }
  }

  static inline engine::Engine* engine_ = nullptr;
  static inline std::vector<std::pair<std::string, std::string>> dictionary_;  // in insertion order
  static inline SavedInformation savedInformation_;
  static inline bool loaded_ = false;
  static inline bool keepFile_ = false;  // the file could not be read or set aside: never overwritten
};

}  // namespace jamless
