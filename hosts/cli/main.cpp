/*
 * Passes the arguments after the program name to runCommand and returns its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "hosts/cli/commands.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return jamless::cli::runCommand(args, std::cout, std::cerr);
}
