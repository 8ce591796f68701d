#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/cli/options.h"

namespace jamless::cli {

// One terminal command: its flags, its usage text and what it does. `run` returns the exit status.
struct Command {
  std::string_view name;
  std::string_view usage;  // the arguments after the name, e.g. "[--json]"
  std::string_view summary;
  std::span<const Flag> flags;
  int (*run)(const Options& options, std::ostream& out, std::ostream& err);
};

// The commands, one per file.
extern const Command configCommand;
extern const Command progressCommand;
extern const Command levelsCommand;
extern const Command validateCommand;
extern const Command routesCommand;
extern const Command renderCommand;
extern const Command playCommand;
extern const Command soakCommand;
extern const Command solveCommand;
extern const Command balanceCommand;

// Runs the command named by args[0] with the rest of `args` (the program name left off); returns the exit status:
// 0 done, 1 failed, 2 misused (the message and usage go to `err`).
int runCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);

// Reports a misuse of `command` with its usage line; returns the exit status 2.
int usageError(const Command& command, std::string_view message, std::ostream& err);

}  // namespace jamless::cli
