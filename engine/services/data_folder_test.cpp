/*
 * Exercises DataFolder on a real scratch directory and, in two tests, in its in-memory form. Tests
 * act through the folder's methods, and many then look at the disk with plain file calls, so that
 * a staged file left behind or a change outside the folder shows up. Failures are provoked with
 * directories, permissions and a plain file in place of the root. One test forks processes to make
 * saves and reads overlap.
 */
#include "engine/services/data_folder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/testing/file_modes.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A fresh scratch directory per test, removed afterwards.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "jamless-data-XXXXXX").string();
    // mkdtemp() replaces the X characters in place, so it needs a writable buffer, which holds the
    // real path afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
  }
  void TearDown() override {
    // With an error_code, a failed clean-up is ignored instead of thrown out of TearDown().
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
  }

  // Reads without DataFolder, so that a fault in read() cannot hide one in write(). A file that
  // cannot be opened gives an empty string.
  static std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Everything in a directory, by file name.
  static std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
      names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no set order, and the tests compare with fixed lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path scratch_;
};

TEST_F(DataFolderTest, WriteThenReadBack) {
  DataFolder folder(scratch_);
  EXPECT_EQ(folder.root(), scratch_);
  EXPECT_FALSE(folder.exists("SaveData.json"));
  EXPECT_EQ(folder.read("SaveData.json"), std::nullopt);

  ASSERT_TRUE(folder.write("SaveData.json", "{\"a\": 1}\n"));
  EXPECT_TRUE(folder.exists("SaveData.json"));
  EXPECT_EQ(folder.read("SaveData.json"), "{\"a\": 1}\n");
  EXPECT_EQ(slurp(scratch_ / "SaveData.json"), "{\"a\": 1}\n");

  // Shorter than the text before it, so an overwrite in place that did not truncate would show the
  // old tail.
  ASSERT_TRUE(folder.write("SaveData.json", "shorter"));
  EXPECT_EQ(folder.read("SaveData.json"), "shorter");
  EXPECT_EQ(entries(scratch_), std::vector<std::string>{"SaveData.json"});  // no temporary file is left
}

TEST_F(DataFolderTest, EmptyAndBinaryContents) {
  DataFolder folder(scratch_);
  ASSERT_TRUE(folder.write("empty", ""));
  EXPECT_TRUE(folder.exists("empty"));
  // An empty file must read as an empty string, not as nullopt, which means there is no file to
  // read.
  EXPECT_EQ(folder.read("empty"), "");

  std::string bytes;
  // At least five reads are needed: four full buffers of 16384 bytes make 65536, and 4464 bytes
  // remain. The pattern holds every byte value, NUL included.
  for (int i = 0; i < 70000; ++i) {  // larger than one read buffer
    bytes.push_back(static_cast<char>(i % 256));
  }
  ASSERT_TRUE(folder.write("bytes.bin", bytes));
  EXPECT_EQ(folder.read("bytes.bin"), bytes);
}

TEST_F(DataFolderTest, WritesSurviveANewInstance) {
  {
    DataFolder folder(scratch_);
    ASSERT_TRUE(folder.write("preferences.json", "{}"));
  }
  // Shares no state with the first instance, so the text can only come from the disk.
  DataFolder again(scratch_);
  EXPECT_EQ(again.read("preferences.json"), "{}");
}

TEST_F(DataFolderTest, WriteCreatesAMissingFolder) {
  const fs::path root = scratch_ / "nested" / "deeper";
  DataFolder folder(root);
  EXPECT_FALSE(folder.exists("x"));
  EXPECT_FALSE(fs::exists(root));  // reading creates nothing
  ASSERT_TRUE(folder.write("x", "1"));
  EXPECT_EQ(slurp(root / "x"), "1");
}

TEST_F(DataFolderTest, FailedWriteKeepsTheOldContentAndLeavesNoTemporaryFile) {
  DataFolder folder(scratch_);
  ASSERT_TRUE(folder.write("keep.json", "old"));
  // A target that is a directory cannot be renamed over: the write fails after the temporary file was made.
  fs::create_directory(scratch_ / "dir.json");
  // Serves as a witness: had the write cleared or replaced the directory, this entry would be
  // gone.
  fs::create_directory(scratch_ / "dir.json" / "inside");
  EXPECT_FALSE(folder.write("dir.json", "new"));
  EXPECT_TRUE(fs::is_directory(scratch_ / "dir.json" / "inside"));
  EXPECT_FALSE(folder.exists("dir.json"));
  EXPECT_EQ(folder.read("dir.json"), std::nullopt);
  EXPECT_EQ(entries(scratch_), (std::vector<std::string>{"dir.json", "keep.json"}));
  EXPECT_EQ(folder.read("keep.json"), "old");
}

TEST_F(DataFolderTest, FailedWriteOverAnExistingFileKeepsIt) {
  DataFolder folder(scratch_);
  ASSERT_TRUE(folder.write("SaveData.json", "old"));
  // In a read-only folder the new text cannot even be staged.
  fs::permissions(scratch_, fs::perms::owner_read | fs::perms::owner_exec);
  {
    testing::FileModesApply modes;
    EXPECT_FALSE(folder.write("SaveData.json", "new"));
  }
  // TearDown() needs write access to delete the entries. The check above is an EXPECT, so this
  // line is reached even when it fails.
  fs::permissions(scratch_, fs::perms::owner_all);
  EXPECT_EQ(folder.read("SaveData.json"), "old");
  EXPECT_EQ(entries(scratch_), std::vector<std::string>{"SaveData.json"});
}

TEST_F(DataFolderTest, WriteFailsWhenTheRootIsAFile) {
  { std::ofstream(scratch_ / "plain") << "x"; }
  // Nothing can be staged below a path that is a plain file.
  DataFolder folder(scratch_ / "plain");
  EXPECT_FALSE(folder.write("a", "b"));
  EXPECT_EQ(slurp(scratch_ / "plain"), "x");
}

TEST_F(DataFolderTest, Remove) {
  DataFolder folder(scratch_);
  ASSERT_TRUE(folder.write("SaveData.json", "x"));
  EXPECT_TRUE(folder.remove("SaveData.json"));
  EXPECT_FALSE(folder.exists("SaveData.json"));
  EXPECT_FALSE(folder.remove("SaveData.json"));  // nothing left to delete
  fs::create_directory(scratch_ / "empty-dir");
  EXPECT_FALSE(folder.remove("empty-dir"));  // directories are never deleted
  EXPECT_TRUE(fs::is_directory(scratch_ / "empty-dir"));
}

TEST_F(DataFolderTest, RefusesNamesThatAreNotPlainFileNames) {
  const fs::path root = scratch_ / "root";
  DataFolder folder(root);
  // Also creates root, which must exist before "sub" can be made in it.
  ASSERT_TRUE(folder.write("inside", "1"));
  { std::ofstream(scratch_ / "outside") << "secret"; }
  fs::create_directory(root / "sub");

  // The name with a NUL is built with its length, since a plain literal would stop after "a".
  const std::vector<std::string> refused{
      "", ".", "..", "../outside", "sub/file", "/etc/passwd", "a\\b", std::string("a\0b", 3), ".inside.tmp"};
  // The methods check names separately, so passing isValidName() alone would prove nothing about
  // the others.
  for (const std::string& name : refused) {
    EXPECT_FALSE(DataFolder::isValidName(name)) << name;
    EXPECT_FALSE(folder.exists(name)) << name;
    EXPECT_EQ(folder.read(name), std::nullopt) << name;
    EXPECT_FALSE(folder.write(name, "overwritten")) << name;
    EXPECT_FALSE(folder.remove(name)) << name;
  }
  // This is the file that "../outside" would have reached from root.
  EXPECT_EQ(slurp(scratch_ / "outside"), "secret");
  EXPECT_EQ(entries(root), (std::vector<std::string>{"inside", "sub"}));
  EXPECT_TRUE(fs::is_empty(root / "sub"));

  // Near misses that must stay allowed: "a.tmp" lacks the leading dot, ".hidden" lacks the ending,
  // and ".tmp" is too short to be reserved.
  for (const char* name : {"SaveData.json", ".hidden", "..dots", "a.tmp", "name with spaces", "...", ".tmp"}) {
    EXPECT_TRUE(DataFolder::isValidName(name)) << name;
    EXPECT_TRUE(folder.write(name, name)) << name;
    EXPECT_EQ(folder.read(name), name) << name;
  }
}

// Two processes saving the same file over and over while a third reads it: every save succeeds and every read is
// one whole text, never an empty or half-written one.
TEST_F(DataFolderTest, ConcurrentWritersNeverDisturbEachOther) {
  constexpr int kWrites = 200;
  // Different letters and lengths make a cut or mixed file equal to neither text. Both are longer
  // than one read buffer, so a read takes several calls and a save can land between them.
  const std::string texts[] = {std::string(50000, 'a'), std::string(70000, 'b')};
  DataFolder folder(scratch_);
  // The file must exist before the fork, or the reader's first read could find nothing and count
  // as a failure.
  ASSERT_TRUE(folder.write("SaveData.json", texts[0]));
  std::vector<pid_t> children;
  // Children 0 and 1 save one text each, and child 2 reads.
  for (int child = 0; child < 3; ++child) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // A failure recorded by the test library in a child would not reach the parent, so the
      // result travels in the exit status. Leaving through _exit() also keeps the child out of
      // TearDown(), which would delete the directory the others still use.
      bool ok = true;
      for (int i = 0; i < kWrites; ++i) {
        if (child < 2) {
          // The write stands before "&& ok" so that it still runs after an earlier failure.
          ok = folder.write("SaveData.json", texts[child]) && ok;
        } else {
          const std::optional<std::string> read = folder.read("SaveData.json");
          ok = read && (*read == texts[0] || *read == texts[1]) && ok;
        }
      }
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child killed by a signal has no exit status to read, so WIFEXITED is tested first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << pid;
  }
  // One write before the fork and 2 x 200 in the children make 401, and none may leave its staged
  // file.
  EXPECT_EQ(entries(scratch_), std::vector<std::string>{"SaveData.json"});
}

TEST_F(DataFolderTest, KeepAsideMovesAFileToTheFirstFreeCorruptName) {
  DataFolder disk(scratch_);
  DataFolder memory = DataFolder::inMemory();
  // The same steps run on both stores, which must agree on names and contents.
  for (DataFolder* folder : {&disk, &memory}) {
    EXPECT_EQ(folder->keepAside("SaveData.json"), std::nullopt);  // nothing to keep
    ASSERT_TRUE(folder->write("SaveData.json", "first"));
    EXPECT_EQ(folder->keepAside("SaveData.json"), "SaveData.json.corrupt-1");
    // With "corrupt-1" taken, the search goes on to 2, and the text kept earlier must survive.
    ASSERT_TRUE(folder->write("SaveData.json", "second"));
    EXPECT_EQ(folder->keepAside("SaveData.json"), "SaveData.json.corrupt-2");
    EXPECT_FALSE(folder->exists("SaveData.json"));
    EXPECT_EQ(folder->read("SaveData.json.corrupt-1"), "first");
    EXPECT_EQ(folder->read("SaveData.json.corrupt-2"), "second");
  }
  // Only the disk folder has files to list; the missing "SaveData.json" shows that the text was
  // moved, not copied.
  EXPECT_EQ(entries(scratch_), (std::vector<std::string>{"SaveData.json.corrupt-1", "SaveData.json.corrupt-2"}));
}

}  // namespace
}  // namespace engine

TEST(DataFolderInMemory, KeepsFilesWithoutTouchingTheDisk) {
  engine::DataFolder folder = engine::DataFolder::inMemory();
  EXPECT_TRUE(folder.isInMemory());
  EXPECT_FALSE(folder.exists("SaveData.json"));
  EXPECT_TRUE(folder.write("SaveData.json", "{}"));
  EXPECT_EQ(folder.read("SaveData.json"), "{}");
  // Names are checked before the store is chosen, so this one is refused even though no path is
  // built in memory.
  EXPECT_FALSE(folder.write("../escape", "x"));
  EXPECT_TRUE(folder.remove("SaveData.json"));
  EXPECT_FALSE(folder.exists("SaveData.json"));
}
