/*
 * Prints, stores or deletes the level number kept as saved progress. `run` settles its options
 * first, then opens the data folder, then the save store on the same engine, and only after that
 * touches the progress. A reset ends there without loading anything; otherwise the progress is
 * loaded, changed if asked, and the number as `PlayableLevel` gives it goes to `out`, with
 * complaints kept to `err`.
 */
#include <array>
#include <charconv>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/services/data_folder.h"
#include "game/config/save_load.h"
#include "hosts/cli/commands.h"
#include "hosts/cli/host.h"

namespace jamless::cli {

namespace {

constexpr Flag kSetLevel{"--set-level", "N"};
constexpr Flag kReset{"--reset", ""};
constexpr std::array kFlags = {kDataDirFlag, kSetLevel, kReset};

// A level number as the settings panel's level field takes it: a whole number from 1 to the highest level.
std::optional<int> levelNumber(const std::string& text) {
  int level = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
  // Parsing stops at the first character that is no digit, so `end` must have reached the end of
  // the text: "3x" yields 3 but is refused. A number that `PlayableLevel` would change is out of
  // range.
  if (error != std::errc() || end != text.data() + text.size() || PlayableLevel(level) != level) return std::nullopt;
  return level;
}

int run(const Options& options, std::ostream& out, std::ostream& err) {
  const std::optional<std::string> setLevel = options.value(kSetLevel.name);
  if (setLevel && options.has(kReset.name)) {
    return usageError(progressCommand, "--set-level and --reset exclude each other", err);
  }
  // Checked before anything is opened, so a refused level leaves the data folder as it was.
  const std::optional<int> level = setLevel ? levelNumber(*setLevel) : std::nullopt;
  if (setLevel && !level) {
    return usageError(progressCommand,
                      "the level must be a whole number from 1 to " + std::to_string(SaveKeys::kMaxLevel) + ", not \"" +
                          *setLevel + "\"",
                      err);
  }

  engine::Engine engine;
  if (!openDataFolder(engine, options, err)) return 1;
  SaveLoad::Open(engine);
  if (options.has(kReset.name)) {
    // A false result does not tell a failed deletion from a missing file, so the folder is asked
    // next: a file still there is an error, none at all counts as success.
    if (SaveLoad::DeleteProgress()) {
      out << "deleted " << SaveLoad::GetPath() << '\n';
    } else if (engine.dataFolder().exists(std::string(SaveLoad::fileName) + ".json")) {
      err << "jamless progress: " << SaveLoad::GetPath() << " could not be deleted; it is still there\n";
      return 1;
    } else {
      out << "no progress file at " << SaveLoad::GetPath() << '\n';
    }
    return 0;
  }
  // The store's log lines have said what went wrong.
  if (!SaveLoad::LoadProgress()) return 1;
  if (level) {
    SaveLoad::Save(SaveKeys::_level.Key, *level);
    // A failed write ends the command before a number is printed that the file may not hold.
    if (!SaveLoad::SaveProgress()) return 1;
  }
  const int stored = SaveLoad::Fetch(SaveKeys::_level);
  // An out-of-range number is only reported here; the file keeps it, and just the printed number
  // is adjusted.
  if (PlayableLevel(stored) != stored) {
    err << "jamless progress: the stored level " << stored << " is not one from 1 to " << SaveKeys::kMaxLevel
        << "; play starts level " << PlayableLevel(stored) << '\n';
  }
  out << PlayableLevel(stored) << '\n';
  return 0;
}

}  // namespace

const Command progressCommand{
    "progress", "[--data-dir DIR] [--set-level N | --reset]",
    "print the stored level number; --set-level stores one, --reset deletes the progress file", kFlags, run};

}  // namespace jamless::cli
