#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

class DataFolder;

// The key-value preference store: typed int, float and string values by key, kept as one JSON object file in the
// data folder and written (atomically, through DataFolder) on every change. Without a folder it lives in memory.
//
// Typed reads: a value stored with another type than the one asked for reads as the fallback.
// A file that cannot be read or is not a JSON object (or breaks the limits of engine/services/json_input.h) leaves
// the store empty and sets loadFailed(); merely reading preferences never changes the file. A file that could not
// be read is never replaced: changes then stay in memory and saveFailed() is set. A file that is not usable
// JSON is renamed to "<name>.corrupt-<n>" by the first change, which then writes a new file.
class Preferences {
 public:
  explicit Preferences(DataFolder* folder = nullptr, std::string fileName = "preferences.json");

  int getInt(std::string_view key, int fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0) const;
  std::string getString(std::string_view key, std::string fallback = "") const;

  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string value);

  bool has(std::string_view key) const;
  void remove(std::string_view key);
  void removeAll();

  // Whether the file existed but could not be read as a JSON object when the store was created.
  bool loadFailed() const { return loadFailed_; }
  // Whether the last write of the file failed (the values stay in memory regardless).
  bool saveFailed() const { return saveFailed_; }

 private:
  const nlohmann::json* find(std::string_view key) const;
  void set(std::string_view key, nlohmann::json value);
  void save();

  DataFolder* folder_;
  std::string fileName_;
  nlohmann::json values_ = nlohmann::json::object();
  bool loadFailed_ = false;
  bool unreadable_ = false;
  bool keptAside_ = false;
  bool saveFailed_ = false;
};

}  // namespace engine
