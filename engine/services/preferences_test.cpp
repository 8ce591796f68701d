/*
 * Runs Preferences against a real data folder in a temporary directory, made anew for each test
 * and removed after it. A store reads its file only in its constructor, so persistence is checked
 * by building another store on the same folder. Damaged and unreadable files are put in place
 * before the store is built; what loadFailed() and saveFailed() then report is compared with what
 * the folder holds.
 */
#include "engine/services/preferences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/services/data_folder.h"
#include "engine/testing/file_modes.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing X characters in place, so `pattern` must be writable and holds
    // the real path afterwards.
    std::string pattern = (fs::temp_directory_path() / "jamless-prefs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
    // The folder needs the path that mkdtemp has just produced, which is why the member is an
    // optional filled here and not in a constructor.
    folder_.emplace(scratch_);
  }
  void TearDown() override {
    // The overload taking an error_code reports a failure there instead of throwing, so a failed
    // cleanup does not fail the test.
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
  }

  DataFolder& folder() { return *folder_; }

  fs::path scratch_;
  std::optional<DataFolder> folder_;
};

TEST_F(PreferencesTest, MissingKeysGiveTheFallback) {
  Preferences prefs(&folder());
  EXPECT_FALSE(prefs.loadFailed());
  EXPECT_FALSE(prefs.has("Money"));
  EXPECT_EQ(prefs.getInt("Money"), 0);
  EXPECT_EQ(prefs.getInt("Money", 7), 7);
  EXPECT_EQ(prefs.getFloat("volume", 0.5f), 0.5f);
  EXPECT_EQ(prefs.getString("name", "none"), "none");
  EXPECT_FALSE(folder().exists("preferences.json"));  // reading writes nothing
}

TEST_F(PreferencesTest, ValuesSurviveANewInstance) {
  {
    Preferences prefs(&folder());
    prefs.setInt("Money", 1250);
    prefs.setInt("mute_vibration", 1);
    // 0.1 has no exact binary form. The file gets the double nearest to nothing but this float,
    // about 0.10000000149, which narrows back to the same float.
    prefs.setFloat("volume", 0.1f);
    prefs.setFloat("whole", 2.0f);
    prefs.setString("Path", "done");
    // A two-byte UTF-8 character, quotes and a newline: the last two must be escaped in the file
    // and restored on reading.
    prefs.setString("unicode", "h\xC3\xA9llo \"quoted\"\n");
    EXPECT_FALSE(prefs.saveFailed());
  }
  Preferences again(&folder());
  EXPECT_FALSE(again.loadFailed());
  EXPECT_EQ(again.getInt("Money"), 1250);
  EXPECT_EQ(again.getInt("mute_vibration"), 1);
  EXPECT_EQ(again.getFloat("volume"), 0.1f);  // exactly the same float
  EXPECT_EQ(again.getFloat("whole"), 2.0f);
  EXPECT_EQ(again.getInt("whole", -1), -1);  // still a float after the round trip
  EXPECT_EQ(again.getString("Path"), "done");
  EXPECT_EQ(again.getString("unicode"), "h\xC3\xA9llo \"quoted\"\n");

  // Parsed without Preferences, so that an error made alike in writing and reading would still
  // show.
  const nlohmann::json file = nlohmann::json::parse(*folder().read("preferences.json"));
  EXPECT_TRUE(file.is_object());
  EXPECT_EQ(file.at("Money"), 1250);
}

TEST_F(PreferencesTest, EveryChangeIsWrittenAtOnce) {
  Preferences prefs(&folder());
  prefs.setInt("Money", 5);
  // The temporary store knows only what is in the file, so it proves the write happened inside
  // setInt, while `prefs` is still alive.
  EXPECT_EQ(Preferences(&folder()).getInt("Money"), 5);
  prefs.setInt("Money", 6);
  EXPECT_EQ(Preferences(&folder()).getInt("Money"), 6);
  prefs.remove("Money");
  EXPECT_FALSE(Preferences(&folder()).has("Money"));
}

TEST_F(PreferencesTest, AValueOfAnotherTypeGivesTheFallback) {
  Preferences prefs;
  prefs.setInt("i", 3);
  prefs.setFloat("f", 1.5f);
  // Text that looks like a number is not converted by the numeric getters.
  prefs.setString("s", "7");
  EXPECT_EQ(prefs.getInt("i"), 3);
  EXPECT_EQ(prefs.getFloat("i", -1.0f), -1.0f);
  EXPECT_EQ(prefs.getString("i", "x"), "x");
  EXPECT_EQ(prefs.getFloat("f"), 1.5f);
  EXPECT_EQ(prefs.getInt("f", -1), -1);
  EXPECT_EQ(prefs.getString("f", "x"), "x");
  EXPECT_EQ(prefs.getString("s"), "7");
  EXPECT_EQ(prefs.getInt("s", -1), -1);
  EXPECT_EQ(prefs.getFloat("s", -1.0f), -1.0f);

  // Setting a key again with another type replaces it.
  prefs.setString("i", "now text");
  EXPECT_EQ(prefs.getInt("i", -1), -1);
  EXPECT_EQ(prefs.getString("i"), "now text");
}

TEST_F(PreferencesTest, IntegersOutOfRangeOrOfOtherJsonTypesInAFileGiveTheFallback) {
  // 4294967296 is 2^32: a plain cast to a 32-bit int would make it 0, so getInt has to compare it
  // with the int maximum first. The negative number takes the signed branch of getInt, the other
  // integers the unsigned one.
  ASSERT_TRUE(folder().write("preferences.json",
                             R"({"big": 4294967296, "neg": -2147483648, "max": 2147483647, "flag": true,
                                   "list": [1], "nothing": null, "Money": 10})"));
  Preferences prefs(&folder());
  EXPECT_FALSE(prefs.loadFailed());
  EXPECT_EQ(prefs.getInt("big", -1), -1);
  // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
  // would not give an int expression.
  EXPECT_EQ(prefs.getInt("neg"), -2147483647 - 1);
  EXPECT_EQ(prefs.getInt("max"), 2147483647);
  EXPECT_EQ(prefs.getInt("flag", -1), -1);
  EXPECT_EQ(prefs.getInt("list", -1), -1);
  // A null counts as present, since has() looks only for the key, yet no typed read accepts it.
  EXPECT_TRUE(prefs.has("nothing"));
  EXPECT_EQ(prefs.getString("nothing", "fb"), "fb");
  EXPECT_EQ(prefs.getInt("Money"), 10);
}

TEST_F(PreferencesTest, HasRemoveAndRemoveAll) {
  Preferences prefs(&folder());
  prefs.setInt("Light", 1);
  prefs.setInt("CrossWalk", 1);
  prefs.setString("Path", "1");
  EXPECT_TRUE(prefs.has("Light"));
  prefs.remove("Light");
  EXPECT_FALSE(prefs.has("Light"));
  EXPECT_EQ(prefs.getInt("Light", 9), 9);
  prefs.remove("Light");  // removing a missing key is harmless
  EXPECT_TRUE(prefs.has("CrossWalk"));

  prefs.removeAll();
  EXPECT_FALSE(prefs.has("CrossWalk"));
  EXPECT_FALSE(prefs.has("Path"));
  // removeAll() writes an empty object, not an empty file, so the next load succeeds.
  Preferences again(&folder());
  EXPECT_FALSE(again.loadFailed());
  EXPECT_FALSE(again.has("CrossWalk"));
}

TEST_F(PreferencesTest, MemoryOnlyWithoutAFolder) {
  Preferences prefs;
  prefs.setInt("Money", 3);
  EXPECT_EQ(prefs.getInt("Money"), 3);
  // save() returns at once without a folder, which does not count as a failure.
  EXPECT_FALSE(prefs.saveFailed());
  EXPECT_FALSE(prefs.loadFailed());
  EXPECT_TRUE(fs::is_empty(scratch_));
}

TEST_F(PreferencesTest, ACorruptFileStartsEmptyAndIsKeptUntilTheFirstChange) {
  // The array and the string are valid JSON but not objects; the other three do not parse at all.
  for (const char* corrupt : {"{\"Money\": 5", "[1, 2, 3]", "\"just text\"", "", "\xff\xfe"}) {
    ASSERT_TRUE(folder().write("preferences.json", corrupt));
    Preferences prefs(&folder());
    EXPECT_TRUE(prefs.loadFailed()) << corrupt;
    EXPECT_FALSE(prefs.has("Money")) << corrupt;
    EXPECT_EQ(prefs.getInt("Money", -1), -1) << corrupt;
    // Erasing a missing key removes nothing, so save() is not called and the damaged file stays as
    // it was.
    prefs.remove("Money");  // no change: nothing is written
    EXPECT_EQ(folder().read("preferences.json"), corrupt) << corrupt;

    prefs.setInt("Money", 40);
    EXPECT_TRUE(prefs.loadFailed());  // still reports what happened at load
    Preferences again(&folder());
    EXPECT_FALSE(again.loadFailed()) << corrupt;
    EXPECT_EQ(again.getInt("Money"), 40) << corrupt;
  }
}

TEST_F(PreferencesTest, AnUnwritableFileIsReportedAndValuesStayInMemory) {
  fs::create_directory(scratch_ / "preferences.json");  // the target is a directory: every write fails
  Preferences prefs(&folder());
  EXPECT_FALSE(prefs.loadFailed());  // there is no file to read
  prefs.setInt("Money", 1);
  EXPECT_TRUE(prefs.saveFailed());
  EXPECT_EQ(prefs.getInt("Money"), 1);
}

TEST_F(PreferencesTest, OwnFileName) {
  Preferences a(&folder(), "a.json");
  Preferences b(&folder(), "b.json");
  a.setInt("k", 1);
  b.setInt("k", 2);
  EXPECT_EQ(Preferences(&folder(), "a.json").getInt("k"), 1);
  EXPECT_EQ(Preferences(&folder(), "b.json").getInt("k"), 2);
}

TEST_F(PreferencesTest, InvalidUtf8IsStoredWithoutFailing) {
  Preferences prefs(&folder());
  // The byte 0xFF never occurs in UTF-8. The literal is split because "b" is a hexadecimal digit
  // and would otherwise be taken into the escape.
  prefs.setString("bad",
                  "a\xff"
                  "b");
  EXPECT_FALSE(prefs.saveFailed());
  Preferences again(&folder());
  EXPECT_FALSE(again.loadFailed());
  // Only the key is checked: the bad byte was written as a replacement character, so the text read
  // back differs from the one set.
  EXPECT_TRUE(again.has("bad"));
}

TEST_F(PreferencesTest, AnUnusableFileIsKeptBesideTheFirstChange) {
  // 200,000 brackets stay below the limit of 1 MiB, so it is the depth limit that refuses this
  // text.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string files[] = {"{\"Money\": 5", "{\"Money\": " + deep + "}"};
  for (const std::string& corrupt : files) {
    // Clears the copy kept by the previous pass, so that numbering starts at 1 again. The
    // directory itself goes too, and the write below has to create it.
    fs::remove_all(scratch_);
    ASSERT_TRUE(folder().write("preferences.json", corrupt));
    Preferences prefs(&folder());
    EXPECT_TRUE(prefs.loadFailed());
    prefs.setInt("Money", 40);
    EXPECT_FALSE(prefs.saveFailed());
    prefs.setInt("Money", 50);  // kept once, not at every change
    EXPECT_EQ(folder().read("preferences.json.corrupt-1"), corrupt);
    EXPECT_FALSE(folder().exists("preferences.json.corrupt-2"));
    EXPECT_EQ(Preferences(&folder()).getInt("Money"), 50);
  }
}

TEST_F(PreferencesTest, AFileThatCannotBeReadIsNeverReplaced) {
  folder().write("preferences.json", R"({"Money": 900})");
  // The file still exists but cannot be opened, which is what separates an unreadable file from a
  // corrupt one.
  fs::permissions(scratch_ / "preferences.json", fs::perms::none);
  {
    // `modes` lives to the end of this block, so it spans the load and the refused save and is
    // gone before the permissions are restored.
    testing::FileModesApply modes;
    Preferences prefs(&folder());
    EXPECT_TRUE(prefs.loadFailed());
    prefs.setInt("Money", 1);
    EXPECT_TRUE(prefs.saveFailed());
    EXPECT_EQ(prefs.getInt("Money"), 1);  // in memory for this run
  }
  fs::permissions(scratch_ / "preferences.json", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Preferences(&folder()).getInt("Money"), 900);
  // save() returns for an unreadable file before it reaches keepAside(), so no renamed copy
  // appears either.
  EXPECT_EQ(folder().read("preferences.json.corrupt-1"), std::nullopt);
}

}  // namespace
}  // namespace engine
