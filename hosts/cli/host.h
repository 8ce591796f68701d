#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "hosts/cli/options.h"

namespace engine {
class Engine;
}

namespace jamless::cli {

inline constexpr Flag kDataDirFlag{"--data-dir", "DIR"};

// Points `engine` at the persistent data folder (--data-dir, else $XDG_DATA_HOME/jamless, else
// ~/.local/share/jamless) and sends its log lines to `err` as they come. False, with a message, when no folder can
// be named.
bool openDataFolder(engine::Engine& engine, const Options& options, std::ostream& err);

// A whole file named on the command line, or its first `limit` bytes (so that a device that never ends, such as
// /dev/zero, ends the read); nullopt when it cannot be read.
std::optional<std::string> readTextFile(const std::filesystem::path& path,
                                        std::size_t limit = std::numeric_limits<std::size_t>::max());

// The last `count` lines of `text` that say something, joined by " / ": what a dying child process said last.
std::string LastLines(const std::string& text, std::size_t count = 3);

}  // namespace jamless::cli
