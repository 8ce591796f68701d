/*
 * Runs the terminal commands in-process and checks the exit status, both output streams and the
 * files left in a data folder. The fixture's helpers put that folder's path ahead of the flags, so
 * several runs within one test share whatever SaveData.json holds, as separate runs of the program
 * would. The cases tell three statuses apart: 0 for success, including runs that recover from bad
 * data and say so on the error stream, 1 for a file or folder that cannot be used, and 2 for wrong
 * arguments.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/services/sha256.h"
#include "engine/testing/file_modes.h"
#include "hosts/cli/commands.h"

namespace jamless::cli {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string out, err;
};

// The first argument is the command itself, with no program name before it; an empty list is a
// valid call and is refused with status 2.
Outcome runCli(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int status = runCommand(args, out, err);
  return {status, out.str(), err.str()};
}

// A file that cannot be opened gives an empty string rather than an error, so a caller that parses
// the result fails there.
std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// command runs. It replaces an existing file but creates no folders, which is why tests make the
// data folder first.
void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// A fresh data folder per test, removed afterwards.
class Cli : public ::testing::Test {
 protected:
  // The process id and the test's name keep tests running in parallel out of each other's folder.
  Cli()
      : dir(fs::temp_directory_path() / ("jamless-cli-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    // Clears what an earlier process with the same id may have left. The folder is deliberately
    // not created: some tests check that a refused command leaves it absent.
    fs::remove_all(dir);
  }
  ~Cli() override { fs::remove_all(dir); }

  Outcome progress(std::vector<std::string> flags = {}) {
    flags.insert(flags.begin(), {"progress", "--data-dir", dir.string()});
    return runCli(flags);
  }
  nlohmann::ordered_json saveData() { return nlohmann::ordered_json::parse(readFile(dir / "SaveData.json")); }
  // Warnings can accompany a successful run, so a test that wants them passes err; the status must
  // be 0 either way.
  nlohmann::ordered_json config(std::vector<std::string> flags, std::string* err = nullptr) {
    flags.insert(flags.begin(), {"config", "--data-dir", dir.string(), "--json"});
    const Outcome result = runCli(flags);
    EXPECT_EQ(result.status, 0) << result.err;
    if (err) *err = result.err;
    return nlohmann::ordered_json::parse(result.out);
  }

  fs::path dir;
};

TEST_F(Cli, ProgressSetLevelWritesASignedDocumentThatLaterRunsRead) {
  const Outcome set = progress({"--set-level", "8"});
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(set.out, "8\n");
  const auto doc = saveData();
  ASSERT_EQ(doc["_savedData"].size(), 1u);
  EXPECT_EQ(doc["_savedData"][0]["_key"], "Level");
  // The value is a string that itself holds JSON, not a nested object, so edits have to replace
  // the whole string.
  EXPECT_EQ(doc["_savedData"][0]["_value"], R"({"Value":[8]})");
  const std::string hash = doc["hashValue"];
  EXPECT_EQ(hash.size(), 64u);
  EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos);

  EXPECT_EQ(progress().out, "8\n");

  // The signature covers the entries and not the layout of the file, so a change of indentation
  // alone must still read as level 8.
  writeFile(dir / "SaveData.json", doc.dump(1));  // re-indented by hand
  EXPECT_EQ(progress().out, "8\n");

  // Only the value changes from 8 to 40 while the old hash stays, so the two no longer match.
  auto edited = doc;
  edited["_savedData"][0]["_value"] = R"({"Value":[40]})";
  writeFile(dir / "SaveData.json", edited.dump(4));
  const Outcome tampered = progress();
  EXPECT_EQ(tampered.out, "1\n");
  EXPECT_NE(tampered.err.find("File tampering detected. Resetting Progress"), std::string::npos);
  // The read that found the mismatch has also rewritten the file with no entries, so the edited
  // level is gone from disk too.
  EXPECT_EQ(saveData()["_savedData"], nlohmann::ordered_json::array());
}

TEST_F(Cli, ProgressResetDeletesTheFile) {
  progress({"--set-level", "3"});
  const Outcome reset = progress({"--reset"});
  EXPECT_EQ(reset.status, 0);
  // Searching backwards from position 0 can only match at the very start, so this checks the
  // prefix and leaves the path after it open.
  EXPECT_EQ(reset.out.rfind("deleted ", 0), 0u) << reset.out;
  EXPECT_FALSE(fs::exists(dir / "SaveData.json"));
  EXPECT_EQ(progress().out, "1\n");
}

TEST_F(Cli, MisusesAreRefusedWithStatus2AndNothingWritten) {
  // Covers values below 1, a fraction, trailing letters, a number too large for a 32-bit int, an
  // empty and an absent value, two actions at once, an unknown flag and a stray word.
  const std::vector<std::vector<std::string>> misuses = {
      {"--set-level", "0"},
      {"--set-level", "-2"},
      {"--set-level", "1.5"},
      {"--set-level", "8x"},
      {"--set-level", "99999999999"},
      {"--set-level", ""},
      {"--set-level"},
      {"--set-level", "2", "--reset"},
      {"--level", "2"},
      {"extra"},
  };
  for (const auto& flags : misuses) {
    const Outcome result = progress(flags);
    EXPECT_EQ(result.status, 2) << flags[0];
    EXPECT_NE(result.err.find("usage: jamless progress"), std::string::npos) << result.err;
    EXPECT_TRUE(result.out.empty());
    // The fixture never made the folder, so its absence shows that the arguments were refused
    // before anything touched the disk.
    EXPECT_FALSE(fs::exists(dir)) << flags[0];
  }
  EXPECT_EQ(runCli({"nonsense"}).status, 2);
  EXPECT_EQ(runCli({}).status, 2);
  EXPECT_EQ(runCli({"config", "--remote-config"}).status, 2);
  EXPECT_EQ(runCli({"config", "--help"}).status, 0);
}

TEST_F(Cli, ConfigShowsTheDefaultsAndThe48Rows) {
  const auto fields = config({});
  EXPECT_TRUE(fields["RC"].is_null());
  // The built-in order names 38 levels while the table below has 48 rows, so the two sizes differ
  // on purpose.
  EXPECT_EQ(fields["RemoteLevelPattern"].size(), 38u);
  EXPECT_EQ(fields["RemoteLevelPattern"][0], "L1");
  EXPECT_EQ(fields["BannerActive"], 0);
  EXPECT_EQ(fields["RemoteStopMaxTime"], 3);
  EXPECT_EQ(fields["HappinessDelta1_Set2"], 30);
  ASSERT_EQ(fields["LevelsInformation"].size(), 48u);
  EXPECT_EQ(fields["LevelsInformation"][0]["SpawnerA_Pattern"], "B20/B30/B15/end/C30/C25/C30/C40");
  // Comparing the printed text catches a float widened to double, which would print as 1.149999976
  // and more digits instead of 1.15.
  EXPECT_EQ(fields["LevelsInformation"][0]["Junction3Max"].dump(), "1.15");
  EXPECT_EQ(fields["LevelsInformation"][47]["LevelName"], "L48");

  const Outcome text = runCli({"config", "--data-dir", dir.string()});
  EXPECT_EQ(text.status, 0);
  EXPECT_NE(text.out.find("LevelsInformation"), std::string::npos);
  EXPECT_NE(text.out.find("  L1: Roads=2 InitialTimeScale=1 SpawnerCounts=3"), std::string::npos) << text.out;
}

TEST_F(Cli, AnOverrideFileChangesItsKeysAndNothingElse) {
  const auto defaults = config({});
  fs::create_directories(dir);
  writeFile(dir / "override.json", R"({"LevelOrderV114": "L2/L1", "BannerActive": 1, "RemoteStopMaxTime": 0.1})");
  const auto changed = config({"--remote-config", (dir / "override.json").string()});
  std::vector<std::string> differing;
  for (const auto& [key, value] : defaults.items())
    if (changed[key] != value) differing.push_back(key);
  // The names follow the order of the config output, not of the override file. LevelOrderV114
  // surfaces as RemoteLevelPattern, split at the slash, and RC differs because it is null without
  // an override. The loop walks the default keys, so a key found only in the changed output would
  // go unnoticed.
  EXPECT_EQ(differing, (std::vector<std::string>{"RC", "RemoteLevelPattern", "RemoteStopMaxTime", "BannerActive"}));
  EXPECT_EQ(changed["RemoteLevelPattern"], (nlohmann::ordered_json{"L2", "L1"}));
  EXPECT_EQ(changed["RemoteStopMaxTime"].dump(), "0.1");

  writeFile(dir / "remote-config.json", R"({"BannerActive": 1})");  // read from the data folder by default
  EXPECT_EQ(config({})["BannerActive"], 1);
}

TEST_F(Cli, ABrokenOverrideFileStillStartsOnTheDefaults) {
  const auto defaults = config({});
  fs::create_directories(dir);
  // The first text is cut off and does not parse at all; the second parses but has one value of
  // the wrong type beside a good one.
  const std::pair<const char*, const char*> cases[] = {
      {"{\"BannerActive\": ", "is not a JSON object"},
      {R"({"BannerActive": "yes", "RewardPerLevel": 500})", "\"BannerActive\" should be a whole number"},
  };
  for (const auto& [text, logged] : cases) {
    const fs::path file = dir / "broken.json";
    writeFile(file, text);
    std::string err;
    auto fields = config({"--remote-config", file.string()}, &err);
    EXPECT_NE(err.find(logged), std::string::npos) << err;
    EXPECT_NE(err.find(file.string()), std::string::npos) << err;
    EXPECT_EQ(fields["BannerActive"], 0);
    // RC and RewardPerLevel may differ from the defaults here, as the second file sets the latter
    // to 500. Both are put back to their default values so that the comparison holds every other
    // field to its default.
    fields["RC"] = nullptr;
    fields["RewardPerLevel"] = 250;
    EXPECT_EQ(fields, defaults);
  }
}

// Unlike a file with broken contents, a named file that cannot be read stops the command: status
// 1, one exact message and no config output.
TEST_F(Cli, ConfigFailsOnAnOverrideFileThatCannotBeRead) {
  const fs::path missing = dir / "missing.json";
  const Outcome result = runCli({"config", "--data-dir", dir.string(), "--remote-config", missing.string()});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "jamless config: " + missing.string() + " could not be read\n");
  EXPECT_TRUE(result.out.empty());
}

TEST_F(Cli, LevelsBeyondTheHighestAreRefusedAndStoredOnesOutOfRangeAreNamed) {
  // Both numbers fit in a 32-bit int, so it is the limit of 1000000 that refuses them and not a
  // failure to parse; the first is just one above it.
  for (const char* level : {"1000001", "2147483647"}) {
    EXPECT_EQ(progress({"--set-level", level}).status, 2) << level;
    EXPECT_EQ(runCli({"play", "--data-dir", dir.string(), "--level", level}).status, 2) << level;
  }
  EXPECT_FALSE(fs::exists(dir));
  ASSERT_EQ(progress({"--set-level", "1000000"}).status, 0);

  // Levels an earlier version or a hand could store, signed as this version signs them.
  for (const int stored : {0, -5, 2147483647}) {
    const auto entries = nlohmann::ordered_json::array(
        {{{"_key", "Level"}, {"_value", "{\"Value\":[" + std::to_string(stored) + "]}"}}});
    // The hash must be taken over the entries dumped with an indent of 4, or the read would report
    // tampering instead of reaching the range check. The file itself can be compact.
    writeFile(
        dir / "SaveData.json",
        nlohmann::ordered_json{{"hashValue", engine::sha256Hex(entries.dump(4))}, {"_savedData", entries}}.dump());
    const Outcome result = progress();
    EXPECT_EQ(result.status, 0) << stored;
    // The level is clamped to the nearer end: 0 and -5 read as 1, and 2147483647 reads as 1000000.
    EXPECT_EQ(result.out, stored < 1 ? "1\n" : "1000000\n");
    EXPECT_NE(result.err.find("the stored level " + std::to_string(stored) + " is not one from 1 to 1000000"),
              std::string::npos)
        << result.err;
  }
}

// The development machines and CI run as root, for whom file modes do not count unless dropped.
TEST_F(Cli, AProgressFileThatCannotBeReadIsKeptAndReported) {
  ASSERT_EQ(progress({"--set-level", "14"}).status, 0);
  const std::string signedDocument = readFile(dir / "SaveData.json");
  fs::permissions(dir / "SaveData.json", fs::perms::none);
  std::vector<Outcome> runs;
  {
    // The guard lasts for this block only; the outcomes are collected inside it and checked after
    // it ends.
    engine::testing::FileModesApply modes;
    // Setting a level has to fail as well, since writing 2 over a file that could not be read
    // would lose the stored 14.
    runs = {progress(), progress({"--set-level", "2"})};
  }
  for (const Outcome& result : runs) {
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("could not be read"), std::string::npos) << result.err;
    // An unreadable file must not be taken for a tampered one, because that path empties the saved
    // entries.
    EXPECT_EQ(result.err.find("tampering"), std::string::npos) << result.err;
  }
  // Without the mode restored, an ordinary user's readFile would return an empty string and the
  // comparison would fail.
  fs::permissions(dir / "SaveData.json", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(readFile(dir / "SaveData.json"), signedDocument);
  EXPECT_EQ(progress().out, "14\n");
}

// Text that does not parse is moved aside under a numbered name, whereas a document that parses
// but has a wrong hash is reset in place.
TEST_F(Cli, ACorruptProgressFileIsKeptBesideTheNewOne) {
  fs::create_directories(dir);
  writeFile(dir / "SaveData.json", "{\"hashValue\": ");
  const Outcome result = progress();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "1\n");
  EXPECT_NE(result.err.find("kept as " + (dir / "SaveData.json.corrupt-1").string()), std::string::npos) << result.err;
  EXPECT_EQ(readFile(dir / "SaveData.json.corrupt-1"), "{\"hashValue\": ");
}

TEST_F(Cli, AResetThatCannotDeleteTheFileFails) {
  ASSERT_EQ(progress({"--set-level", "6"}).status, 0);
  // Deleting a file needs write permission on its folder, not on the file, so the folder is the
  // one made read-only.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  Outcome reset;
  {
    engine::testing::FileModesApply modes;
    reset = progress({"--reset"});
  }
  // Write permission has to return before the fixture's destructor runs, as it must delete the
  // file inside.
  fs::permissions(dir, fs::perms::owner_all);
  EXPECT_EQ(reset.status, 1);
  EXPECT_NE(reset.err.find("could not be deleted; it is still there"), std::string::npos) << reset.err;
  EXPECT_EQ(progress().out, "6\n");
}

// With a plain file at the folder's path, even a run without flags ends in a write error and
// status 1 rather than printing level 1.
TEST_F(Cli, AProgressReadOnAnUnusableDataFolderFails) {
  writeFile(dir, "a file where the folder should be");
  const Outcome result = progress();
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("Progress could not be written"), std::string::npos) << result.err;
  fs::remove(dir);
}

}  // namespace
}  // namespace jamless::cli
