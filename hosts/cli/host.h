#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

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

// For a command run in a forked child: from here on the child's error stream goes to the file `log`.
void SendErrorsTo(const std::filesystem::path& log);
// Runs `command` with its output in the file `summary`, then ends the child with the command's status.
[[noreturn]] void RunAndExit(const std::vector<std::string>& command, const std::filesystem::path& summary);
// How a child that ended with the wait status `status` went wrong, with what it said last (`said`, may be empty):
// "crashed with signal 11 (Segmentation fault): ..." or "stopped with status 1: ..."; empty when it exited with 0.
std::string ChildFailure(int status, const std::string& said);

}  // namespace jamless::cli
