#include "engine/services/data_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// A fresh scratch directory per test, removed afterwards.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "jamless-data-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
  }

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

  ASSERT_TRUE(folder.write("SaveData.json", "shorter"));
  EXPECT_EQ(folder.read("SaveData.json"), "shorter");
  EXPECT_EQ(entries(scratch_), std::vector<std::string>{"SaveData.json"});  // no temporary file is left
}

TEST_F(DataFolderTest, EmptyAndBinaryContents) {
  DataFolder folder(scratch_);
  ASSERT_TRUE(folder.write("empty", ""));
  EXPECT_TRUE(folder.exists("empty"));
  EXPECT_EQ(folder.read("empty"), "");

  std::string bytes;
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
  // The temporary file's place is taken by a non-empty directory, so staging the new text fails.
  fs::create_directories(scratch_ / ".SaveData.json.tmp" / "x");
  EXPECT_FALSE(folder.write("SaveData.json", "new"));
  EXPECT_EQ(folder.read("SaveData.json"), "old");
}

TEST_F(DataFolderTest, WriteFailsWhenTheRootIsAFile) {
  { std::ofstream(scratch_ / "plain") << "x"; }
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
  ASSERT_TRUE(folder.write("inside", "1"));
  { std::ofstream(scratch_ / "outside") << "secret"; }
  fs::create_directory(root / "sub");

  const std::vector<std::string> refused{
      "", ".", "..", "../outside", "sub/file", "/etc/passwd", "a\\b", std::string("a\0b", 3), ".inside.tmp"};
  for (const std::string& name : refused) {
    EXPECT_FALSE(DataFolder::isValidName(name)) << name;
    EXPECT_FALSE(folder.exists(name)) << name;
    EXPECT_EQ(folder.read(name), std::nullopt) << name;
    EXPECT_FALSE(folder.write(name, "overwritten")) << name;
    EXPECT_FALSE(folder.remove(name)) << name;
  }
  EXPECT_EQ(slurp(scratch_ / "outside"), "secret");
  EXPECT_EQ(entries(root), (std::vector<std::string>{"inside", "sub"}));
  EXPECT_TRUE(fs::is_empty(root / "sub"));

  for (const char* name : {"SaveData.json", ".hidden", "..dots", "a.tmp", "name with spaces", "...", ".tmp"}) {
    EXPECT_TRUE(DataFolder::isValidName(name)) << name;
    EXPECT_TRUE(folder.write(name, name)) << name;
    EXPECT_EQ(folder.read(name), name) << name;
  }
}

}  // namespace
}  // namespace engine

TEST(DataFolderInMemory, KeepsFilesWithoutTouchingTheDisk) {
  engine::DataFolder folder = engine::DataFolder::inMemory();
  EXPECT_TRUE(folder.isInMemory());
  EXPECT_FALSE(folder.exists("SaveData.json"));
  EXPECT_TRUE(folder.write("SaveData.json", "{}"));
  EXPECT_EQ(folder.read("SaveData.json"), "{}");
  EXPECT_FALSE(folder.write("../escape", "x"));
  EXPECT_TRUE(folder.remove("SaveData.json"));
  EXPECT_FALSE(folder.exists("SaveData.json"));
}
