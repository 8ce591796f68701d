#include "game/config/save_load.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/services/data_folder.h"
#include "engine/services/json_input.h"
#include "engine/services/log.h"
#include "engine/services/sha256.h"

namespace jamless {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kIndent = 4;

std::string fileNameWithExtension() { return std::string(SaveLoad::fileName) + ".json"; }

std::string render(const Json& json, int indent) {
  return json.dump(indent, ' ', false, Json::error_handler_t::replace);
}

Json entriesJson(const std::vector<SaveLoad::DictionaryParsing>& entries) {
  Json list = Json::array();
  for (const SaveLoad::DictionaryParsing& entry : entries)
    list.push_back(Json::object({{"_key", entry._key}, {"_value", entry._value}}));
  return list;
}

// The digest covers the entry list as this writer renders it, not the file's own text, so a file's layout may
// change without counting as tampering.
std::string digestOf(const std::vector<SaveLoad::DictionaryParsing>& entries) {
  return engine::sha256Hex(render(entriesJson(entries), kIndent));
}

// The document in `text`, or nullopt when it is not one (not JSON, or members of the wrong shape). A missing or
// non-text hashValue reads as empty, which never matches a digest.
std::optional<SaveLoad::SavedInformation> readDocument(std::string_view text) {
  std::string problem;
  const Json json = engine::parseJsonInput<Json>(text, problem);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  SaveLoad::SavedInformation document;
  if (const auto hash = json.find("hashValue"); hash != json.end() && hash->is_string()) {
    document.hashValue = hash->get<std::string>();
  }
  const auto entries = json.find("_savedData");
  if (entries == json.end()) return document;
  if (!entries->is_array()) return std::nullopt;
  for (const Json& entry : *entries) {
    if (!entry.is_object()) return std::nullopt;
    const auto key = entry.find("_key");
    const auto value = entry.find("_value");
    if (key == entry.end() || value == entry.end() || !key->is_string() || !value->is_string()) return std::nullopt;
    document._savedData.push_back({key->get<std::string>(), value->get<std::string>()});
  }
  return document;
}

void setEntry(std::vector<std::pair<std::string, std::string>>& dictionary, std::string_view key, std::string text) {
  const auto it = std::find_if(dictionary.begin(), dictionary.end(), [&](const auto& e) { return e.first == key; });
  if (it != dictionary.end()) {
    it->second = std::move(text);
  } else {
    dictionary.emplace_back(key, std::move(text));
  }
}

// Before Open the store still works, in memory, so a host that forgot it loses nothing but persistence.
engine::DataFolder& unopenedFolder() {
  static engine::DataFolder folder = engine::DataFolder::inMemory();
  return folder;
}
engine::Log& unopenedLog() {
  static engine::Log log;
  return log;
}

}  // namespace

engine::DataFolder& SaveLoad::folder() { return engine_ ? engine_->dataFolder() : unopenedFolder(); }
engine::Log& SaveLoad::log() { return engine_ ? engine_->log() : unopenedLog(); }

void SaveLoad::Open(engine::Engine& engine) {
  engine_ = &engine;
  dictionary_.clear();
  savedInformation_ = {};
  loaded_ = false;
  keepFile_ = false;
}

void SaveLoad::Store(std::string_view key, const nlohmann::json& wrapped) {
  if (!loaded_) LoadProgress();
  setEntry(dictionary_, key, wrapped.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<nlohmann::json> SaveLoad::Stored(std::string_view key) {
  if (!loaded_) LoadProgress();
  const auto it = std::find_if(dictionary_.begin(), dictionary_.end(), [&](const auto& e) { return e.first == key; });
  if (it == dictionary_.end()) return std::nullopt;
  nlohmann::json wrapped = nlohmann::json::parse(it->second, nullptr, /*allow_exceptions=*/false);
  if (wrapped.is_discarded()) return std::nullopt;
  return wrapped;
}

bool SaveLoad::SaveProgress() {
  if (keepFile_) {
    log().line("Progress is not saved: " + GetPath() + " could not be read or set aside and is kept as it is.");
    return false;
  }
  savedInformation_._savedData.clear();
  for (const auto& [key, text] : dictionary_) savedInformation_._savedData.push_back({key, text});
  savedInformation_.hashValue = digestOf(savedInformation_._savedData);
  const Json document = Json::object(
      {{"hashValue", savedInformation_.hashValue}, {"_savedData", entriesJson(savedInformation_._savedData)}});
  if (folder().write(fileNameWithExtension(), render(document, kIndent))) return true;
  log().line("Progress could not be written to " + GetPath());
  return false;
}

bool SaveLoad::LoadProgress() {
  engine::DataFolder& folder = SaveLoad::folder();
  engine::Log& log = SaveLoad::log();
  const std::string name = fileNameWithExtension();
  loaded_ = true;
  bool stored = true;
  if (folder.exists(name)) {
    const std::optional<std::string> text = folder.read(name);
    std::optional<SavedInformation> document = text ? readDocument(*text) : std::nullopt;
    // Kept beside the new document, so a wrongly refused file can still be recovered by hand.
    const bool valid = document && document->hashValue == digestOf(document->_savedData);
    const std::optional<std::string> kept = text && !valid ? folder.keepAside(name) : std::nullopt;
    if (valid) {
      savedInformation_ = std::move(*document);
    } else if (kept) {
      stored = SaveProgress();  // the memory is still empty: the new document has no entries
      log.line("File tampering detected. Resetting Progress");
      log.line("The refused file is kept as " + (folder.root() / *kept).string());
    } else {
      // A read error says nothing about the file's content: it is the player's progress until shown otherwise.
      // Nor is a file replaced that could not be set aside.
      keepFile_ = true;
      log.line("Progress could not be " + std::string(text ? "set aside" : "read") + " at " + GetPath() +
               "; the file is kept as it is and this run starts from the defaults.");
      stored = false;
    }
    if (valid || kept) log.line("Game Load Successful: " + GetPath());
  } else {
    stored = SaveProgress();
    log.line("New Game Creation Successful: " + GetPath());
  }
  // One pass with an index: a file of many entries (or of one key many times over) loads in linear time.
  dictionary_.clear();
  std::unordered_map<std::string_view, std::size_t> positions;
  for (const DictionaryParsing& entry : savedInformation_._savedData) {
    const auto [at, added] = positions.emplace(entry._key, dictionary_.size());
    if (added) {
      dictionary_.emplace_back(entry._key, entry._value);
    } else {
      dictionary_[at->second].second = entry._value;
    }
  }
  return stored;
}

bool SaveLoad::DeleteProgress() { return folder().remove(fileNameWithExtension()); }

std::string SaveLoad::GetPath() { return (folder().root() / fileNameWithExtension()).string(); }

}  // namespace jamless
