#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "hosts/cli/commands.h"

namespace jamless::cli {

// A terminal command run in-process: its exit status and what it wrote.
struct CliOutcome {
  int status;
  std::string out, err;
};

inline CliOutcome RunCli(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = runCommand(args, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace jamless::cli
