// Every level of the order played in turn with made-up player input, each in a child process of its own, so that a
// crash or a broken invariant in one level is reported and the soak goes on with the next.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/roads/point.h"
#include "game/scenes/install_game.h"
#include "game/session/game_session.h"
#include "hosts/cli/commands.h"
#include "hosts/cli/host.h"
#include "hosts/cli/level_list.h"
#include "hosts/cli/options.h"
#include "hosts/cli/random_input.h"

namespace jamless::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr Flag kSecondsPerLevel{"--seconds-per-level", "T"};
constexpr Flag kLevels{"--levels", "LIST"};
constexpr std::array kFlags = {kSecondsPerLevel, kSeedFlag, kLevels, kJsonFlag};

// The play command's own screen: the made-up touches are meant for it.
constexpr glm::vec2 kScreen{1080, 1920};
// The made-up input of a longer play would not fit in an input file.
constexpr int kLongestSeconds = 1800;
// A game that has not set up its level manager and roads by then never will.
constexpr int kFramesToSetUp = 600;

#ifdef NDEBUG
// `run` prints this with the results, because a soak without the checks can find less than one
// with them.
constexpr bool kInvariantsChecked = false;
#else
constexpr bool kInvariantsChecked = true;
#endif

struct Settings {
  // This default stands when the flag is not given, and the command's help text quotes it.
  double secondsPerLevel = 60;
  std::uint64_t seed = 0;
  std::vector<int> levels;  // level numbers, in the order given
};

template <class Condition>
void advanceUntil(engine::Engine& engine, Condition ready) {
  // The condition is tested before each frame, so a game that is already ready is not advanced.
  // After 600 frames, 10 seconds of play, it gives up without a word, so the caller must cope with
  // a condition that never came true.
  for (int frame = 0; frame < kFramesToSetUp && !ready(); ++frame) engine.advance(1.0f / 60);
}

std::optional<Settings> readSettings(const Options& options, int count, std::string& problem) {
  Settings settings;
  if (auto text = options.value(kSecondsPerLevel.name)) {
    const std::optional<double> seconds = parseNumber<double>(*text);
    // NaN fails every comparison and would slip through the two range tests, hence the separate
    // check for a finite number.
    if (!seconds || !std::isfinite(*seconds) || *seconds <= 0 || *seconds > kLongestSeconds) {
      problem = "--seconds-per-level must be a number of seconds above 0 and up to " + std::to_string(kLongestSeconds) +
                ", not \"" + *text + "\"";
      return std::nullopt;
    }
    settings.secondsPerLevel = *seconds;
  }
  if (!readSeed(options, settings.seed, problem)) return std::nullopt;
  // The default goes through the same parser as a list from the user: with 12 levels it is "1-12".
  const std::string levels = options.value(kLevels.name).value_or("1-" + std::to_string(count));
  const std::optional<std::vector<int>> numbers = ParseNumberList(levels, 1, count);
  if (!numbers) {
    problem = "--levels must list level numbers from 1 to " + std::to_string(count) + " such as 3, 1,4 or 2-5, not \"" +
              levels + "\"";
    return std::nullopt;
  }
  settings.levels = *numbers;
  return settings;
}

// The ground points (x, z) of the level's roads, for the made-up draws to start and end at.
std::vector<glm::vec2> roadPointsOf(int level, std::uint64_t seed) {
  // This engine serves only to learn where the roads are and is dropped on return; the play
  // command later sets up its own.
  engine::Engine engine(seed);
  engine.input().setScreen(kScreen.x, kScreen.y);
  const std::unique_ptr<Game> game = InstallGame(engine, {level, std::nullopt});
  // If no point ever appears, the list stays empty and the made-up input does without draws and
  // taps on roads.
  advanceUntil(engine, [&] { return !engine.findAll<Point>().empty(); });
  std::vector<glm::vec2> points;
  for (const Point* point : engine.findAll<Point>()) {
    const glm::vec3 at = point->transform().position();
    // The height is dropped: ground points are x and z.
    points.emplace_back(at.x, at.z);
  }
  return points;
}

// The input's own seed: another stream of numbers for each level, so that levels are not played alike.
std::uint64_t inputSeed(std::uint64_t seed, int level) {
  // The multiplication wraps around, which is well defined for unsigned numbers, and as the factor
  // is odd, different levels give different seeds. The result depends on nothing but the seed and
  // the level, so `--levels 4` alone makes the same draws for level 4 as a soak of all levels.
  return seed ^ (0x9e3779b97f4a7c15ull * static_cast<std::uint64_t>(level));
}

// The child's side: makes up the input, then plays the level with it through the play command.
[[noreturn]] void playInChild(int level, const Settings& settings, const std::filesystem::path& folder) {
  // Errors are redirected before anything else, so that trouble while the input is being made up
  // also leaves its message where the parent looks for it.
  SendErrorsTo(folder / "stderr.txt");
  const std::vector<glm::vec2> roads = roadPointsOf(level, settings.seed);
  const replay::InputScript input =
      RandomInput(roads, kScreen, settings.secondsPerLevel, inputSeed(settings.seed, level));
  // The unnamed stream is closed at the end of this statement, so the file is complete before the
  // play command opens it.
  std::ofstream(folder / "input.json") << replay::InputScriptText(input);
  std::ostringstream seconds;
  // Seventeen significant digits bring a double back unchanged; the default of six would turn
  // 1234.567 into 1234.57.
  seconds.precision(17);
  seconds << settings.secondsPerLevel;
  // The play gets the soak's own seed, not the input's, and a data folder of its own, so that
  // progress saved by one level does not reach another.
  const std::vector<std::string> play = {"play",
                                         "--level",
                                         std::to_string(level),
                                         "--seed",
                                         std::to_string(settings.seed),
                                         "--seconds",
                                         seconds.str(),
                                         "--input",
                                         (folder / "input.json").string(),
                                         "--data-dir",
                                         (folder / "data").string(),
                                         "--json"};
  // The child must end here: if it returned, it would carry on with the parent's loop over the
  // levels.
  RunAndExit(play, folder / "play.json");
}

// One level played in a child process: its outcome and the findings, if any.
Json soakLevel(int level, const Settings& settings, const std::filesystem::path& scratch) {
  const std::filesystem::path folder = scratch / ("level-" + std::to_string(level));
  // Made before the fork, as the child's first act is to write into this folder.
  std::filesystem::create_directories(folder / "data");
  // The fork copies whatever is still in the output buffers, and both processes could then print
  // it, so they are emptied first.
  std::cout.flush();
  std::cerr.flush();
  const pid_t child = ::fork();
  if (child == 0) playInChild(level, settings, folder);
  int status = 0;
  // A failed fork gives -1, which `waitpid` would take to mean any child, so it is kept out by the
  // first test.
  const bool waited = child > 0 && ::waitpid(child, &status, 0) == child;
  // A child that left no such file simply has nothing to say; the missing text becomes an empty
  // string.
  const std::string said = LastLines(readTextFile(folder / "stderr.txt").value_or(""));

  Json result = {{"level", level}, {"seconds", settings.secondsPerLevel}, {"seed", settings.seed}};
  Json findings = Json::array();
  // This case has to come first, because `status` means nothing unless the child was waited for.
  if (!waited) {
    findings.push_back("the level could not be played in a child process: " + std::string(std::strerror(errno)));
  } else if (const std::string failure = ChildFailure(status, said); !failure.empty()) {
    // A death by signal is reported as it is; another failure is put down to the play command by
    // the prefix.
    findings.push_back(WIFSIGNALED(status) ? failure : "play " + failure);
  } else {
    // With exceptions turned off, malformed text gives a discarded value instead of throwing, so
    // one broken summary becomes a finding and the soak goes on.
    const Json played = Json::parse(readTextFile(folder / "play.json").value_or(""), nullptr, false);
    if (played.is_discarded() || !played.is_object()) {
      findings.push_back("play reported no summary");
    } else {
      for (const char* key : {"template", "playerState", "spawned", "arrived", "accidents", "breakdowns", "highestRed",
                              "drawsLeft", "stateHash"})
        result[key] = played.value(key, Json());
      // Only the number of roads is kept, not the list.
      result["playerRoads"] = played.value("playerRoads", Json::array()).size();
      const Json faults = played.value("faults", Json::object());
      // Each entry maps a fault to the frame it was first seen in: a fault "x" with 120 becomes "x
      // (first at frame 120)".
      for (const auto& [fault, frame] : faults.items())
        findings.push_back(fault + " (first at frame " + frame.dump() + ")");
    }
  }
  result["findings"] = std::move(findings);
  // The folder goes even when something was found, input file included; the seed, seconds and
  // level in the result are what is needed to make the same input again.
  std::filesystem::remove_all(folder);
  return result;
}

std::string levelLine(const Json& result, std::size_t index, std::size_t count) {
  std::ostringstream line;
  line << "level " << result["level"].get<int>() << " (" << index + 1 << '/' << count << ')';
  // This key is set only when the play gave a summary, so its absence means there are no figures
  // to print, just the findings.
  if (result.contains("playerState")) {
    line << ' ' << result["template"].get<std::string>() << ": " << result["seconds"].get<double>()
         << " s, player state " << result["playerState"].get<std::string>() << ", spawned " << result["spawned"]
         << ", arrived " << result["arrived"] << ", accidents " << result["accidents"] << ", roads built "
         << result["playerRoads"];
  }
  const Json& findings = result["findings"];
  line << (findings.empty() ? "; no finding" : "; FOUND:");
  for (const Json& finding : findings) line << "\n    " << finding.get<std::string>();
  return line.str();
}

int run(const Options& options, std::ostream& out, std::ostream& err) {
  std::string problem;
  const int count = LevelCount();
  const std::optional<Settings> settings = readSettings(options, count, problem);
  if (!settings) return usageError(soakCommand, problem, err);
  const bool json = options.has(kJsonFlag.name);
  // With `--json` the running commentary moves to `err`, which leaves `out` with a single JSON
  // object.
  std::ostream& progress = json ? err : out;

  // The process number in the name keeps two soaks running at the same time out of each other's
  // files.
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("jamless-soak-" + std::to_string(::getpid()));
  std::filesystem::create_directories(scratch);
  progress << "soak: " << settings->levels.size() << " levels, " << settings->secondsPerLevel << " s each, seed "
           << settings->seed << ", invariant checks " << (kInvariantsChecked ? "on" : "off") << '\n';
  Json levels = Json::array();
  std::size_t withFindings = 0;
  for (std::size_t index = 0; index < settings->levels.size(); ++index) {
    Json result = soakLevel(settings->levels[index], *settings, scratch);
    // Counted before the result is moved into the list below, after which it must not be read.
    withFindings += result["findings"].empty() ? 0 : 1;
    // `std::endl` flushes, so each level's line shows as soon as it is done, not at the end of a
    // long soak.
    progress << levelLine(result, index, settings->levels.size()) << std::endl;
    levels.push_back(std::move(result));
  }
  std::filesystem::remove_all(scratch);

  if (json) {
    out << Json{{"secondsPerLevel", settings->secondsPerLevel},
                {"seed", settings->seed},
                {"invariantsChecked", kInvariantsChecked},
                {"levelsWithFindings", withFindings},
                {"levels", std::move(levels)}}
               .dump(2)
        << '\n';
  } else {
    out << "soak: " << withFindings << " of " << settings->levels.size() << " levels with findings\n";
  }
  // One level with findings is enough for exit code 1, in either output form, so a script can rely
  // on the code alone.
  return withFindings == 0 ? 0 : 1;
}

}  // namespace

const Command soakCommand{
    "soak", "[--seconds-per-level T] [--seed S] [--levels LIST] [--json]",
    "play every level of the order (or those of LIST, such as 1,4 or 2-5) for T simulated seconds (60) each, with "
    "draws, taps, pinches and pans made up from seed S (0), each level in a child process; reports crashes, "
    "numbers that are not numbers, counts below zero and broken invariants (checked in a build without NDEBUG), a "
    "line per level and a summary, or one JSON object; exits 1 when anything was found",
    kFlags, run};

}  // namespace jamless::cli
