/*
 * Stores whole texts by name, either in files under root_ or, when memory_ is set, in a map; the
 * public operations check the name first and then branch on the store. On disk, write() stages the
 * text in a temporary file, syncs and closes it, renames it over the target and then syncs the
 * directory, and a save is whole only in that order. keepAside() leans on exists() for its checks
 * and then searches numbered names for a free one.
 */
#include "engine/services/data_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>

namespace engine {

namespace {

// POSIX calls rather than iostreams: they give fsync, and they are much smaller in the WebAssembly build.

bool isRegularFile(const std::filesystem::path& path) {
  // stat() follows symbolic links, so a link to a regular file counts as one.
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// write() may take fewer bytes than it was given, so the loop drops what was taken and goes on
// with the rest. EINTR means that a signal came before anything was written, so the same call is
// tried again.
bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Makes the rename itself durable. Best effort: some file systems cannot open or sync a directory.
void syncDirectory(const std::filesystem::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

DataFolder::DataFolder(std::filesystem::path root) : root_(std::move(root)) {}

DataFolder DataFolder::inMemory() {
  DataFolder folder{std::filesystem::path()};
  // Copies of this folder share the map, so a file written through one is seen by the others.
  folder.memory_ = std::make_shared<std::map<std::string, std::string, std::less<>>>();
  return folder;
}

bool DataFolder::isValidName(std::string_view name) {
  // The explicit length of 3 keeps the NUL in the search set; taken as a C string, the literal
  // would end before it.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
    return false;
  }
  // ".<name>.<pid>-<n>.tmp" is where write() stages a file; such names are reserved.
  const bool reserved = name.size() > 5 && name.front() == '.' && name.substr(name.size() - 4) == ".tmp";
  // The shortest reserved names have six characters, such as ".a.tmp"; ".tmp" itself has only four
  // and is accepted.
  return !reserved;
}

std::filesystem::path DataFolder::pathOf(std::string_view name) const { return root_ / std::string(name); }

bool DataFolder::exists(std::string_view name) const {
  if (!isValidName(name)) return false;
  if (memory_) return memory_->find(name) != memory_->end();
  return isRegularFile(pathOf(name));
}

std::optional<std::string> DataFolder::read(std::string_view name) const {
  if (!isValidName(name)) {
    return std::nullopt;
  }
  if (memory_) {
    const auto found = memory_->find(name);
    return found == memory_->end() ? std::nullopt : std::optional<std::string>(found->second);
  }
  const std::filesystem::path path = pathOf(name);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return std::nullopt;
  }
  struct stat info {};
  // A directory can be opened for reading, so the type has to be checked. Asking the open
  // descriptor rather than the path means that the file checked is the file read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string contents;
  char buffer[16384];
  for (;;) {
    // A short read is not the end of the file; only 0 is.
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) {
      break;
    }
    contents.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return contents;
}

bool DataFolder::write(std::string_view name, std::string_view contents) {
  if (!isValidName(name)) {
    return false;
  }
  if (memory_) {
    (*memory_)[std::string(name)] = std::string(contents);
    return true;
  }
  std::error_code error;
  std::filesystem::create_directories(root_, error);
  if (error) {
    return false;
  }
  const std::filesystem::path target = pathOf(name);
  // A temporary name of this process and this write alone: another process saving the same file at the same
  // moment must not truncate or rename the text this one is staging.
  static std::atomic<unsigned> writes{0};
  // The first write of "a" in process 42 stages ".a.42-0.tmp". isValidName() refuses that form, so
  // no caller can reach a staged file by name.
  const std::filesystem::path temp =
      root_ / ("." + std::string(name) + "." + std::to_string(::getpid()) + "-" + std::to_string(writes++) + ".tmp");
  // O_EXCL makes the open fail when the name is already there, so a leftover file is never
  // truncated.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    return false;
  }
  // Each step needs the ones before it to have worked, except close(), which has to run in any
  // case to release the descriptor. Without the fsync before the rename, a crash could leave the
  // target's name on text that never reached the disk.
  bool ok = writeAll(fd, contents);
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  syncDirectory(root_);
  return true;
}

bool DataFolder::remove(std::string_view name) {
  if (!isValidName(name)) {
    return false;
  }
  if (memory_) return memory_->erase(std::string(name)) > 0;
  const std::filesystem::path path = pathOf(name);
  struct stat info {};
  // lstat() does not follow links, so a link is judged by itself, and unlink() removes the link
  // and not what it points to.
  if (::lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
    return false;
  }
  return ::unlink(path.c_str()) == 0;
}

std::optional<std::string> DataFolder::keepAside(std::string_view name) {
  if (!exists(name)) return std::nullopt;
  for (int n = 1;; ++n) {
    std::string kept = std::string(name) + ".corrupt-" + std::to_string(n);
    if (memory_) {
      if (memory_->count(kept)) continue;
      // exists() has already found this entry, and inserting into a map leaves iterators valid, so
      // it can still be erased after the new key is added.
      const auto file = memory_->find(name);
      (*memory_)[kept] = std::move(file->second);
      memory_->erase(file);
      return kept;
    }
    const std::filesystem::path keptPath = pathOf(kept);
    struct stat info {};
    // Whatever holds the name counts as taken, even a directory or a dangling link, since rename()
    // could otherwise replace it.
    if (::lstat(keptPath.c_str(), &info) == 0) continue;
    if (std::rename(pathOf(name).c_str(), keptPath.c_str()) != 0) return std::nullopt;
    syncDirectory(root_);
    return kept;
  }
}

}  // namespace engine
