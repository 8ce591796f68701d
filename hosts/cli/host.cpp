/*
 * Ties the commands to the operating system: it finds the data folder, reads files up to a byte
 * limit and supports running a command in a child process. In the child, `SendErrorsTo` has to
 * come before `RunAndExit`, which does not return. `ChildFailure` then turns the wait status and
 * the child's last words into one message.
 */
#include "hosts/cli/host.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "engine/core/engine.h"
#include "engine/services/log.h"
#include "hosts/cli/commands.h"

namespace jamless::cli {

namespace {

std::optional<std::filesystem::path> defaultDataFolder() {
  // XDG asks for an absolute path; anything else is ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && std::filesystem::path(xdg).is_absolute()) {
    return std::filesystem::path(xdg) / "jamless";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "jamless";
  }
  return std::nullopt;
}

}  // namespace

bool openDataFolder(engine::Engine& engine, const Options& options, std::ostream& err) {
  // The sink holds `err` by reference, so the stream must outlive the engine's logging. It is set
  // before the folder so that messages from that step are not missed.
  engine.log().setSink([&err](const std::string& line) { err << line << '\n'; });
  const std::optional<std::string> given = options.value(kDataDirFlag.name);
  const std::optional<std::filesystem::path> folder = given ? std::filesystem::path(*given) : defaultDataFolder();
  // An empty --data-dir value ends here as well; it does not fall back to the default folder.
  if (!folder || folder->empty()) {
    err << "jamless: no data folder: give --data-dir DIR, or set XDG_DATA_HOME or HOME\n";
    return false;
  }
  engine.useDataFolder(*folder);
  return true;
}

std::optional<std::string> readTextFile(const std::filesystem::path& path, std::size_t limit) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string text;
  char block[4096];
  // A short last block fails the read, yet `gcount` still tells how much arrived, so the tail is
  // kept. With a limit of 5000 the first pass appends 4096 bytes and the second at most 904.
  while (text.size() < limit && file.read(block, sizeof block).gcount() > 0)
    text.append(block, std::min(static_cast<std::size_t>(file.gcount()), limit - text.size()));
  // Reaching the end of the file also sets the fail bit, so only `bad` tells a real read error.
  if (file.bad()) return std::nullopt;
  return text;
}

std::string LastLines(const std::string& text, std::size_t count) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(std::move(line));
  std::string said;
  // Five lines with a count of 3 start at index 2. The size test keeps the unsigned subtraction
  // from wrapping when there are fewer lines.
  for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
    said += (said.empty() ? "" : " / ") + lines[i];
  return said;
}

void SendErrorsTo(const std::filesystem::path& log) {
  const int errors = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Replacing the descriptor itself redirects C and C++ error output alike; if the open failed,
  // the stream stays as it was.
  if (errors >= 0) ::dup2(errors, STDERR_FILENO);
}

void RunAndExit(const std::vector<std::string>& command, const std::filesystem::path& summary) {
  std::ofstream out(summary);
  const int status = runCommand(command, out, std::cerr);
  out.close();
  std::cerr.flush();
  // `_Exit` skips destructors, exit handlers and stream flushing, so both streams are finished by
  // hand first.
  std::_Exit(status);
}

std::string ChildFailure(int status, const std::string& said) {
  std::string how;
  if (WIFSIGNALED(status)) {
    how = "crashed with signal " + std::to_string(WTERMSIG(status)) + " (" + ::strsignal(WTERMSIG(status)) + ")";
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    how = "stopped with status " + std::to_string(WEXITSTATUS(status));
  }
  return how.empty() || said.empty() ? how : how + ": " + said;
}

}  // namespace jamless::cli
