/*
 * Drives the static progress store through its public calls and checks the file, the log and the
 * values it leaves behind. One fixture works on the engine's in-memory data folder, the other on a
 * temporary folder on disk where file modes can block access. The store is shared by the whole
 * process, so each test begins with Open, and a later Open stands for a new process: memory is
 * dropped and the next Fetch reads the file. The cases cover round trips, refused documents and
 * files that must not be overwritten.
 */
#include "game/config/save_load.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/services/data_folder.h"
#include "engine/services/json_input.h"
#include "engine/services/log.h"
#include "engine/services/sha256.h"
#include "engine/testing/file_modes.h"

namespace jamless {
namespace {

// Spelled out rather than built from SaveLoad::fileName, so a changed file name shows up as
// failing tests.
constexpr std::string_view kFile = "SaveData.json";

class ProgressStore : public ::testing::Test {
 protected:
  void SetUp() override { SaveLoad::Open(engine); }

  // What the next process finds: the same data folder, nothing in memory.
  void restart() {
    // Cleared before the store reopens, so that the lines a test compares come from the new run
    // alone.
    engine.log().clear();
    SaveLoad::Open(engine);
  }
  // A missing file parses as JSON null instead of throwing, so a test fails on its own check. The
  // ordered type keeps the members as they stand in the file, which the check on the first key
  // depends on.
  nlohmann::ordered_json document() {
    return nlohmann::ordered_json::parse(engine.dataFolder().read(kFile).value_or("null"));
  }
  void saveLevel(int level) {
    SaveLoad::Save(SaveKeys::_level.Key, level);
    ASSERT_TRUE(SaveLoad::SaveProgress());
  }
  // Fetch comes first because it triggers the read that resets the file and writes the log lines.
  // The line count is asserted before the lines are indexed. The copy's number is left open, since
  // one test refuses several files in a row.
  void expectResetToAnEmptyDocument() {
    EXPECT_EQ(SaveLoad::Fetch(SaveKeys::_level), 1);
    const std::vector<std::string>& lines = engine.log().lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "File tampering detected. Resetting Progress");
    EXPECT_EQ(lines[1].rfind("The refused file is kept as SaveData.json.corrupt-", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "Game Load Successful: SaveData.json");
    EXPECT_EQ(document()["_savedData"], nlohmann::ordered_json::array());
  }

  engine::Engine engine;  // its data folder is in memory
};

TEST_F(ProgressStore, FirstRunFetchesTheDefaultAndWritesAnEmptySignedDocument) {
  EXPECT_FALSE(SaveLoad::isProgressLoaded());
  EXPECT_EQ(SaveLoad::Fetch(SaveKeys::_level), 1);
  EXPECT_TRUE(SaveLoad::isProgressLoaded());
  EXPECT_EQ(engine.log().lines(), (std::vector<std::string>{"New Game Creation Successful: SaveData.json"}));
  // Fetch alone has already written this file; SaveProgress was not called.
  const auto doc = document();
  ASSERT_TRUE(doc.is_object());
  EXPECT_EQ(doc.begin().key(), "hashValue");  // members in this order
  EXPECT_EQ(doc["_savedData"], nlohmann::ordered_json::array());
  EXPECT_EQ(doc["hashValue"], engine::sha256Hex("[]"));
}

TEST_F(ProgressStore, ASavedLevelIsReadBackByTheNextProcess) {
  saveLevel(7);
  saveLevel(8);  // replaces, does not add
  const auto doc = document();
  ASSERT_EQ(doc["_savedData"].size(), 1u);
  EXPECT_EQ(doc["_savedData"][0]["_key"], "Level");
  // Each value is stored as text holding a one-element array under "Value", so level 8 becomes
  // this string and not a bare number.
  EXPECT_EQ(doc["_savedData"][0]["_value"], R"({"Value":[8]})");
  const std::string hash = doc["hashValue"];
  // The digest covers the entries array printed with an indent of 4, not the bytes of the file.
  // For an empty array that print is "[]", whatever the indent.
  EXPECT_EQ(hash, engine::sha256Hex(doc["_savedData"].dump(4)));
  EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos);
  // 256 bits at 4 bits per hex digit make 64 characters.
  EXPECT_EQ(hash.size(), 64u);

  restart();
  EXPECT_EQ(SaveLoad::Fetch(SaveKeys::_level), 8);
  EXPECT_EQ(engine.log().lines(), (std::vector<std::string>{"Game Load Successful: SaveData.json"}));
}

TEST_F(ProgressStore, SaveKeepsToMemoryUntilSaveProgress) {
  saveLevel(3);
  SaveLoad::Save(SaveKeys::_level.Key, 9);
  EXPECT_EQ(SaveLoad::Fetch(SaveKeys::_level), 9);
  // The 9 was never written, so the restart falls back to the 3 that saveLevel put in the file.
  restart();
  EXPECT_EQ(SaveLoad::Fetch(SaveKeys::_level), 3);
}

TEST_F(ProgressStore, AnyLayoutOfAValidDocumentIsAccepted) {
  saveLevel(8);
  for (int indent : {-1, 1, 8}) {
    // An indent of -1 puts the document on one line. The entries stay equal, so their digest must
    // still match although the file's bytes differ.
    engine.dataFolder().write(kFile, document().dump(indent));
    restart();
    EXPECT_EQ(SaveLoad::Fetch(SaveKeys::_level), 8) << indent;
  }
}

TEST_F(ProgressStore, AnEditedValueCountsAsTampering) {
  saveLevel(8);
  auto doc = document();
  // Only the value changes, from 8 to 30; the digest beside it still belongs to the old entries.
  doc["_savedData"][0]["_value"] = R"({"Value":[30]})";
  engine.dataFolder().write(kFile, doc.dump(4));
  restart();
  expectResetToAnEmptyDocument();
}

TEST_F(ProgressStore, AFileThatIsNotAProgressDocumentIsTreatedAsTampered) {
  saveLevel(8);
  // A genuine digest, used in the truncated document and in the one whose value is a number
  // instead of text.
  const std::string signedEntries = document()["hashValue"];
  const std::string broken[] = {
      "",
      "{\"hashValue\": \"" + signedEntries + "\", \"_savedData\": [",  // cut short mid-write
      "[]",
      R"({"_savedData": [{"_key": "Level", "_value": "{\"Value\":[8]}"}]})",  // no digest
      "{\"hashValue\": \"" + signedEntries + "\", \"_savedData\": [{\"_key\": \"Level\", \"_value\": 8}]}",
  };
  for (const std::string& text : broken) {
    SCOPED_TRACE(text);
    engine.dataFolder().write(kFile, text);
    restart();
    expectResetToAnEmptyDocument();
  }
}

TEST_F(ProgressStore, AStoredValueOfAnotherTypeReadsAsTheDefault) {
  SaveLoad::Save(SaveKeys::_level.Key, std::string("eight"));
  EXPECT_EQ(SaveLoad::Fetch(SaveKeys::_level), 1);
  // Stored as a floating-point number, which the check for int rejects by type before any range
  // comparison, so Fetch gives the default 1.
  SaveLoad::Save(SaveKeys::_level.Key, 4000000000.0);
  EXPECT_EQ(SaveLoad::Fetch(SaveKeys::_level), 1);
}

TEST_F(ProgressStore, DeletingTheFileKeepsTheProgressInMemory) {
  saveLevel(5);
  EXPECT_TRUE(SaveLoad::DeleteProgress());
  EXPECT_FALSE(engine.dataFolder().exists(kFile));
  // The second call finds no file, so it reports that nothing was deleted.
  EXPECT_FALSE(SaveLoad::DeleteProgress());
  EXPECT_EQ(SaveLoad::Fetch(SaveKeys::_level), 5);
  restart();
  EXPECT_EQ(SaveLoad::Fetch(SaveKeys::_level), 1);
}

TEST_F(ProgressStore, ARefusedFileIsKeptBesideTheNewDocument) {
  saveLevel(8);
  const std::string signedDocument = engine.dataFolder().read(kFile).value();
  // One value nested 100000 arrays deep, with brackets that balance.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string refused[] = {
      "{\"hashValue\": 1, \"_savedData\": " + deep + "}",
      signedDocument + std::string(engine::kMaxJsonInputBytes, ' '),  // valid, but larger than any real one
      "{\"hashValue\": \"",
  };
  int copies = 0;
  for (const std::string& text : refused) {
    SCOPED_TRACE(text.substr(0, 40));
    engine.dataFolder().write(kFile, text);
    restart();
    EXPECT_EQ(SaveLoad::Fetch(SaveKeys::_level), 1);
    // The number rises from 1 to 3 over the loop: each refused file gets a name of its own, and
    // earlier copies stay.
    const std::string kept = "SaveData.json.corrupt-" + std::to_string(++copies);
    EXPECT_TRUE(engine.log().contains("The refused file is kept as " + kept));
    EXPECT_EQ(engine.dataFolder().read(kept), text);
  }
}

// A data folder on disk, where file modes can make the progress file unreadable or the folder read-only.
class ProgressStoreOnDisk : public ::testing::Test {
 protected:
  ProgressStoreOnDisk() {
    std::string pattern = (std::filesystem::temp_directory_path() / "jamless-progress-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's writable buffer,
    // and the real path is known only afterwards.
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    // The switch to disk comes before Open, so the store starts on this folder.
    engine.useDataFolder(dir);
    SaveLoad::Open(engine);
  }
  ~ProgressStoreOnDisk() override {
    // Deleting entries needs write and search rights on the folder, so they are restored before
    // the removal.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(dir);
  }
  // Restarts with the modes applied on `path` (the file or the folder) and checks what a run then sees: the
  // defaults, and no save over the file.
  void expectTheFileKeptUnder(const std::filesystem::path& path, std::filesystem::perms modes) {
    const std::string before = engine.dataFolder().read(kFile).value();
    const std::filesystem::perms old = std::filesystem::status(path).permissions();
    std::filesystem::permissions(path, modes);
    {
      // Lives only while the store runs under the changed modes, and is gone before the old ones
      // are put back.
      engine::testing::FileModesApply applied;
      SaveLoad::Open(engine);
      EXPECT_FALSE(SaveLoad::LoadProgress());
      EXPECT_EQ(SaveLoad::Fetch(SaveKeys::_level), 1);
      EXPECT_TRUE(engine.log().contains("the file is kept as it is"));
      EXPECT_FALSE(engine.log().contains("File tampering detected"));
      // Level 2 reaches memory only; the refused write must leave the earlier text on disk.
      SaveLoad::Save(SaveKeys::_level.Key, 2);
      EXPECT_FALSE(SaveLoad::SaveProgress());  // a won level must not overwrite the file
    }
    std::filesystem::permissions(path, old);
    EXPECT_EQ(engine.dataFolder().read(kFile), before);
    // A single entry in the folder means that no corrupt copy and no partly written file was left
    // beside the original.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  }

  std::filesystem::path dir;
  engine::Engine engine;
};

// The progress of a player whose file cannot be read for now (permissions, a failing disk) is not lost.
TEST_F(ProgressStoreOnDisk, AFileThatCannotBeReadIsNeitherResetNorReplaced) {
  SaveLoad::Save(SaveKeys::_level.Key, 12);
  ASSERT_TRUE(SaveLoad::SaveProgress());
  expectTheFileKeptUnder(dir / kFile, std::filesystem::perms::none);
  // Reopening drops the level 2 held in memory, so the 12 can only come from the file, which is
  // readable again.
  SaveLoad::Open(engine);
  EXPECT_EQ(SaveLoad::Fetch(SaveKeys::_level), 12);
}

TEST_F(ProgressStoreOnDisk, ARefusedFileThatCannotBeSetAsideIsNotReplaced) {
  ASSERT_TRUE(engine.dataFolder().write(kFile, "{\"hashValue\": "));
  // Without write permission on the folder the file can still be read and found broken, but it
  // cannot be renamed there.
  expectTheFileKeptUnder(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
}

}  // namespace
}  // namespace jamless
