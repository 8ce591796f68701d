/*
 * Matches the first argument to a command by name, parses the rest against that command's own
 * flags and returns what its `run` returns. Help is looked for before the name lookup and again
 * before option parsing, so it is answered even beside arguments that would not parse. Help that
 * was asked for goes to `out` with status 0; misuse goes to `err` with status 2.
 */
#include "hosts/cli/commands.h"

#include <algorithm>
#include <array>

namespace jamless::cli {

namespace {

// The array order is the order of the printed list, and a command left out of it cannot be run by
// name.
constexpr std::array kCommands = {&configCommand,   &progressCommand, &levelsCommand,
                                  &validateCommand, &routesCommand,   &renderCommand, &playCommand, &soakCommand,
                                  &solveCommand, &balanceCommand};

void printUsage(const Command& command, std::ostream& to) {
  to << "usage: jamless " << command.name << ' ' << command.usage << '\n';
}

void printCommands(std::ostream& to) {
  to << "usage: jamless COMMAND [ARGS]\n\n";
  for (const Command* command : kCommands)
    to << "  " << command->name << ' ' << command->usage << "\n      " << command->summary << '\n';
}

bool asksForHelp(std::span<const std::string> args) {
  return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "-h" || a == "--help"; });
}

}  // namespace

int usageError(const Command& command, std::string_view message, std::ostream& err) {
  err << "jamless " << command.name << ": " << message << '\n';
  printUsage(command, err);
  return 2;
}

int runCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  // Only the first argument is tested here, so "config --help" gets past this point and prints the
  // usage of `config` alone.
  if (args.empty() || asksForHelp(args.first(1))) {
    printCommands(args.empty() ? err : out);
    return args.empty() ? 2 : 0;
  }
  const auto found =
      std::find_if(kCommands.begin(), kCommands.end(), [&](const Command* c) { return c->name == args[0]; });
  if (found == kCommands.end()) {
    err << "jamless: unknown command " << args[0] << "\n\n";
    printCommands(err);
    return 2;
  }
  const Command& command = **found;
  const std::span<const std::string> rest = args.subspan(1);
  if (asksForHelp(rest)) {
    printUsage(command, out);
    return 0;
  }
  std::string error;
  const std::optional<Options> options = Options::Parse(rest, command.flags, error);
  if (!options) return usageError(command, error, err);
  return command.run(*options, out, err);
}

}  // namespace jamless::cli
