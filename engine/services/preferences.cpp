#include "engine/services/preferences.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "engine/services/data_folder.h"
#include "engine/services/json_input.h"

namespace engine {

Preferences::Preferences(DataFolder* folder, std::string fileName) : folder_(folder), fileName_(std::move(fileName)) {
  if (folder_ == nullptr || !folder_->exists(fileName_)) {
    return;
  }
  loadFailed_ = true;
  const std::optional<std::string> text = folder_->read(fileName_);
  if (!text) {
    // The file is there but could not be read: it may hold the player's money, so nothing replaces it.
    unreadable_ = true;
    return;
  }
  std::string problem;
  nlohmann::json parsed = parseJsonInput<nlohmann::json>(*text, problem);
  if (parsed.is_discarded() || !parsed.is_object()) {
    return;
  }
  loadFailed_ = false;
  values_ = std::move(parsed);
}

const nlohmann::json* Preferences::find(std::string_view key) const {
  const auto it = values_.find(std::string(key));
  return it == values_.end() ? nullptr : &*it;
}

int Preferences::getInt(std::string_view key, int fallback) const {
  const nlohmann::json* v = find(key);
  if (v == nullptr) {
    return fallback;
  }
  if (v->is_number_unsigned()) {
    const auto u = v->get<std::uint64_t>();
    return u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(u) : fallback;
  }
  if (v->is_number_integer()) {
    const auto i = v->get<std::int64_t>();
    return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max() ? static_cast<int>(i)
                                                                                        : fallback;
  }
  return fallback;
}

float Preferences::getFloat(std::string_view key, float fallback) const {
  const nlohmann::json* v = find(key);
  return v != nullptr && v->is_number_float() ? static_cast<float>(v->get<double>()) : fallback;
}

std::string Preferences::getString(std::string_view key, std::string fallback) const {
  const nlohmann::json* v = find(key);
  return v != nullptr && v->is_string() ? v->get<std::string>() : fallback;
}

void Preferences::setInt(std::string_view key, int value) { set(key, value); }

void Preferences::setFloat(std::string_view key, float value) {
  // Stored as the double of the float: it prints with a decimal point (so it reads back as a float, not an
  // int) and with enough digits to give the same float back. NaN and infinities have no JSON form: they are
  // written as null and read back as the fallback.
  set(key, static_cast<double>(value));
}

void Preferences::setString(std::string_view key, std::string value) { set(key, std::move(value)); }

bool Preferences::has(std::string_view key) const { return find(key) != nullptr; }

void Preferences::set(std::string_view key, nlohmann::json value) {
  values_[std::string(key)] = std::move(value);
  save();
}

void Preferences::remove(std::string_view key) {
  if (values_.erase(std::string(key)) > 0) {
    save();
  }
}

void Preferences::removeAll() {
  values_ = nlohmann::json::object();
  save();
}

void Preferences::save() {
  if (folder_ == nullptr) {
    return;
  }
  if (unreadable_) {
    saveFailed_ = true;
    return;
  }
  // A file that could not be used is kept beside the new one, once, so it can still be recovered by hand.
  if (loadFailed_ && !keptAside_) {
    keptAside_ = folder_->keepAside(fileName_).has_value();
  }
  // Invalid UTF-8 in a key or string is replaced rather than thrown on (no exceptions on the web).
  const std::string text = values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  saveFailed_ = !folder_->write(fileName_, text);
}

}  // namespace engine
