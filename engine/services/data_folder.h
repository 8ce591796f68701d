#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The persistent data folder: whole-file text reads, writes and deletes of plain file names inside one folder.
//
// A name must be a single file name: empty, ".", "..", anything holding '/', '\\' or a NUL character, and
// any name that starts with '.' and ends in ".tmp" (the temporary files of writes) are refused (false / nullopt),
// so nothing outside the folder is ever touched. Writes create the folder when it is missing and are atomic: the
// text goes to a temporary file of its own in the same folder, is flushed to disk (fsync) and then renamed over
// the target, so a crash leaves either the old file or the new one, never half of one, and two processes writing
// at once never share a temporary file. A failed write returns false, keeps the old file and removes its
// temporary file.
//
// On the web the folder lives in the emscripten file system; persisting it (IDBFS sync) is the host's business.
class DataFolder {
 public:
  explicit DataFolder(std::filesystem::path root);
  // A folder that keeps its files in memory only: for tests and for runs that must leave no trace.
  static DataFolder inMemory();

  bool isInMemory() const { return memory_ != nullptr; }

  const std::filesystem::path& root() const { return root_; }

  // Whether `name` is a name this folder accepts (see above).
  static bool isValidName(std::string_view name);

  // Whether a regular file of that name is in the folder.
  bool exists(std::string_view name) const;
  // The file's whole content; nullopt for a refused name, a missing file, a directory or a read error.
  std::optional<std::string> read(std::string_view name) const;
  // Replaces (or creates) the file with `contents`, atomically.
  bool write(std::string_view name, std::string_view contents);
  // Deletes the file. True when a file was deleted; false when there was none, the name was refused, the name
  // is not a regular file (a directory is never deleted) or the deletion failed.
  bool remove(std::string_view name);
  // Renames the file to "<name>.corrupt-<n>", with the smallest n that is free, so a file that is about to be
  // replaced can still be recovered by hand. The new name, or nullopt when there was no file or the rename failed.
  std::optional<std::string> keepAside(std::string_view name);

 private:
  std::filesystem::path pathOf(std::string_view name) const;

  std::filesystem::path root_;
  std::shared_ptr<std::map<std::string, std::string, std::less<>>> memory_;
};

}  // namespace engine
