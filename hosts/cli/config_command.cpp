/*
 * Loads a remote configuration, lets the manager work out the values in force and prints them.
 * Both output forms come from one ordered JSON object: `run` gets it from `describe`, then dumps
 * it or hands it to `printText`, so a field added in `describe` shows up in both. The data folder
 * is opened first, because the configuration is loaded from it when no file is named.
 */
#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/services/data_folder.h"
#include "engine/services/log.h"
#include "game/config/level_table.h"
#include "game/config/remote_config_manager.h"
#include "game/services/remote_config.h"
#include "hosts/cli/commands.h"
#include "hosts/cli/host.h"

namespace jamless::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr Flag kRemoteConfig{"--remote-config", "FILE"};
constexpr Flag kJson{"--json", ""};
// `run` looks its options up through the names of these same constants, so a renamed flag stays in
// step with what the parser accepts.
constexpr std::array kFlags = {kDataDirFlag, kRemoteConfig, kJson};

// Every field of the configuration in declaration order, as the game reads it.
Json describe(const RemoteConfigManager& m) {
  // An ordered object keeps insertion order, so the order of the statements below is the order of
  // the output.
  Json j = Json::object();
  // An empty source becomes null, which the text form prints as "none".
  j["RC"] = m.RC->source().empty() ? Json(nullptr) : Json(m.RC->source());
  j["DefaultLevelPattern"] = SplitPattern(m.DefaultLevelPattern);
  j["RemoteLevelPattern"] = SplitPattern(m.RemoteLevelPattern);
  j["DefaultLevelRemoteSettings"] = "built-in level table";
  // Decided by comparing the two settings members, not by the active flag, which is reported on
  // its own in the next field.
  j["LevelRemoteSettings"] =
      m.LevelRemoteSettings == m.DefaultLevelRemoteSettings ? "built-in level table" : "remote level table";
  j["isRemoteLevelSettingsActive"] = m.isRemoteLevelSettingsActive;
  Json rows = Json::array();
  for (const LevelInfo& row : m.LevelsInformation) rows.push_back(LevelInfoToJson(row));
  j["LevelsInformation"] = std::move(rows);
  j["RemoteZoomEnabled"] = m.RemoteZoomEnabled;
  j["RemoteStopMaxTime"] = FloatToJson(m.RemoteStopMaxTime);
  j["RemoteStopResetMaxTime"] = FloatToJson(m.RemoteStopResetMaxTime);
  j["IsRatingShow"] = m.IsRatingShow;
  j["InterstitialStartLevel"] = m.InterstitialStartLevel;
  j["InterstitialCountDown"] = FloatToJson(m.InterstitialCountDown);
  j["InterstitialActive"] = m.InterstitialActive;
  j["BannerActive"] = m.BannerActive;
  j["RewardedActive"] = m.RewardedActive;
  j["RewardPerLevel"] = m.RewardPerLevel;
  j["ExtraRoadCost"] = m.ExtraRoadCost;
  j["ExtraLightCost"] = m.ExtraLightCost;
  j["ExtraCrossWalkCost"] = m.ExtraCrossWalkCost;
  j["ExtraTimeCost"] = m.ExtraTimeCost;
  j["SpeedUpCost"] = m.SpeedUpCost;
  j["BuyTimeCost"] = m.BuyTimeCost;
  j["InterLocation"] = m.InterLocation;
  j["StartHappinessDelayTime"] = FloatToJson(m.StartHappinessDelayTime);
  j["SwitchHappinessDelayTime"] = FloatToJson(m.SwitchHappinessDelayTime);
  j["AngerPercentage1_Set1"] = m.AngerPercentage1_Set1;
  j["AngerPercentage2_Set1"] = m.AngerPercentage2_Set1;
  j["AngerPercentage3_Set1"] = m.AngerPercentage3_Set1;
  j["AngerPercentage4_Set1"] = m.AngerPercentage4_Set1;
  j["AngerPercentage5_Set1"] = m.AngerPercentage5_Set1;
  j["HappinessDelta1_Set1"] = m.HappinessDelta1_Set1;
  j["HappinessDelta2_Set1"] = m.HappinessDelta2_Set1;
  j["HappinessDelta3_Set1"] = m.HappinessDelta3_Set1;
  j["HappinessDelta4_Set1"] = m.HappinessDelta4_Set1;
  j["HappinessDelta5_Set1"] = m.HappinessDelta5_Set1;
  j["AngerPercentage1_Set2"] = m.AngerPercentage1_Set2;
  j["AngerPercentage2_Set2"] = m.AngerPercentage2_Set2;
  j["AngerPercentage3_Set2"] = m.AngerPercentage3_Set2;
  j["AngerPercentage4_Set2"] = m.AngerPercentage4_Set2;
  j["AngerPercentage5_Set2"] = m.AngerPercentage5_Set2;
  j["HappinessDelta1_Set2"] = m.HappinessDelta1_Set2;
  j["HappinessDelta2_Set2"] = m.HappinessDelta2_Set2;
  j["HappinessDelta3_Set2"] = m.HappinessDelta3_Set2;
  j["HappinessDelta4_Set2"] = m.HappinessDelta4_Set2;
  j["HappinessDelta5_Set2"] = m.HappinessDelta5_Set2;
  return j;
}

// Strings come back without the quotes that `dump` would add; other values become compact JSON.
std::string plain(const Json& value) {
  return value.is_string() ? value.get<std::string>() : value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A row on one line: its name, then the members that are set (not 0, empty or missing).
std::string rowLine(const Json& row) {
  // The row is const, so indexing cannot add a missing key: every row must already hold
  // "LevelName".
  std::string line = "  " + plain(row["LevelName"]) + ":";
  for (const auto& [key, value] : row.items()) {
    // JSON numbers compare across types, so 0.0 is dropped like 0. A false boolean does not equal
    // 0 and is still printed.
    const bool unset = value.is_null() || value == 0 || value == "";
    if (key != "LevelName" && !unset) line += " " + key + "=" + plain(value);
  }
  return line;
}

void printText(const Json& fields, std::ostream& out) {
  std::size_t width = 0;
  // `width` is the longest key, so the padding below cannot go under two spaces.
  // "isRemoteLevelSettingsActive" has 27 characters, so "RC" is followed by 27 + 2 - 2 = 27 spaces
  // and every value starts after 29 characters.
  for (const auto& [key, value] : fields.items()) width = std::max(width, key.size());
  for (const auto& [key, value] : fields.items()) {
    out << key << std::string(width + 2 - key.size(), ' ');
    // Tested before the general array case, because this field is an array too, but of objects
    // that need a line each.
    if (key == "LevelsInformation") {
      out << value.size() << " rows\n";
      for (const Json& row : value) out << rowLine(row) << '\n';
    } else if (value.is_array()) {
      // The other arrays hold pattern names, joined here by single spaces; an empty one leaves the
      // value blank.
      std::string names;
      for (const Json& name : value) names += (names.empty() ? "" : " ") + plain(name);
      out << names << '\n';
    } else {
      out << (value.is_null() ? "none" : plain(value)) << '\n';
    }
  }
}

int run(const Options& options, std::ostream& out, std::ostream& err) {
  engine::Engine engine;
  if (!openDataFolder(engine, options, err)) return 1;
  RemoteConfig& service = RemoteConfig::Of(engine);
  if (const std::optional<std::string> file = options.value(kRemoteConfig.name)) {
    // A file asked for by name that is not there is a mistake to report, not a reason to show the defaults.
    const std::optional<std::string> text = readTextFile(*file);
    if (!text) {
      err << "jamless config: " << *file << " could not be read\n";
      return 1;
    }
    service.Load(text, *file, engine.log());
  } else {
    service.Load(engine.dataFolder(), engine.log());
  }
  RemoteConfigManager config(service);
  // `describe` copies the members as they stand, so the refresh has to come before it.
  config.RefreshLevelsInformation(engine.log());
  const Json fields = describe(config);
  if (options.has(kJson.name)) {
    // By default `dump` throws on invalid UTF-8; the replace handler writes U+FFFD instead. The
    // text form prints strings as they are, so the two forms can differ on such bytes.
    out << fields.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
  } else {
    printText(fields, out);
  }
  return 0;
}

}  // namespace

// A const at namespace scope is private to its source file unless declared extern first, so this
// definition needs the declaration in commands.h to be visible to the command table.
const Command configCommand{"config", "[--data-dir DIR] [--remote-config FILE] [--json]",
                            "print every remote configuration value in force, with the level table and order", kFlags,
                            run};

}  // namespace jamless::cli
