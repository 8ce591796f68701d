// The balance report: every level of the order under a few seeds, played idle and by the bot, each solve in a
// child process of its own and several at once.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "hosts/cli/commands.h"
#include "hosts/cli/host.h"
#include "hosts/cli/level_list.h"
#include "hosts/cli/options.h"

namespace jamless::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr Flag kSeeds{"--seeds", "LIST"};
constexpr Flag kLevels{"--levels", "LIST"};
constexpr Flag kJobs{"--jobs", "N"};
constexpr Flag kOut{"--out", "DIR"};
constexpr std::array kFlags = {kJsonFlag, kSeeds, kLevels, kJobs, kOut, kRemoteConfigFlag};
constexpr int kHighestSeed = 1'000'000;
constexpr int kMostJobs = 256;
// The keys looked up in a solve's edits and allowances, in the order the report's headings name
// them.
constexpr std::array<const char*, 3> kKinds = {"road", "light", "crosswalk"};

struct Settings {
  std::vector<int> levels;
  std::vector<int> seeds = {0, 1, 2};
  int jobs = 1;
  std::filesystem::path out;
  std::optional<std::string> remoteConfig;
};

// Half the machine's cores: the report takes minutes, and the machine may be shared.
int defaultJobs() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency() / 2)); }

// Stops at the first bad option, returning nothing and leaving the usage message in `problem`;
// `count` is the highest level number accepted.
std::optional<Settings> readSettings(const Options& options, int count, std::string& problem) {
  Settings settings;
  // Without the option the text is the full range, "1-12" for 12 levels, and goes through the same
  // parser as a typed list.
  const std::string levels = options.value(kLevels.name).value_or("1-" + std::to_string(count));
  const std::optional<std::vector<int>> numbers = ParseNumberList(levels, 1, count);
  if (!numbers) {
    problem = "--levels must list level numbers from 1 to " + std::to_string(count) + " such as 3, 1,4 or 2-5, not \"" +
              levels + "\"";
    return std::nullopt;
  }
  settings.levels = *numbers;
  if (auto text = options.value(kSeeds.name)) {
    const std::optional<std::vector<int>> seeds = ParseNumberList(*text, 0, kHighestSeed);
    if (!seeds) {
      problem = "--seeds must list seeds from 0 to " + std::to_string(kHighestSeed) + " such as 0-2 or 4,7, not \"" +
                *text + "\"";
      return std::nullopt;
    }
    settings.seeds = *seeds;
  }
  // hardware_concurrency may report 0, and half of a single core is 0 as well; defaultJobs raises
  // both to 1.
  settings.jobs = defaultJobs();
  if (auto text = options.value(kJobs.name)) {
    const std::optional<int> jobs = parseNumber<int>(*text);
    if (!jobs || *jobs < 1 || *jobs > kMostJobs) {
      problem = "--jobs must be a whole number from 1 to " + std::to_string(kMostJobs) + ", not \"" + *text + "\"";
      return std::nullopt;
    }
    settings.jobs = *jobs;
  }
  // The process id keeps the default folders of two simultaneous runs apart. It is read here,
  // before any fork, so the children inherit the parent's folder instead of naming their own.
  settings.out = options.value(kOut.name).value_or(
      (std::filesystem::temp_directory_path() / ("jamless-balance-" + std::to_string(::getpid()))).string());
  settings.remoteConfig = options.value(kRemoteConfigFlag.name);
  return settings;
}

// One solve to run. Its name is the stem of its files, so a level and seed pair listed twice would
// share them.
struct Task {
  int level = 0;
  int seed = 0;
  std::string name() const { return "level-" + std::to_string(level) + "-seed-" + std::to_string(seed); }
};

// The child's side: the solve command with its summary and its progress lines in files of the task's own.
[[noreturn]] void solveInChild(const Task& task, const Settings& settings) {
  // Level 3 with seed 1 gives level-3-seed-1.log, level-3-seed-1-input.json and
  // level-3-seed-1.json; entryOf builds the same stem to find the log and the summary.
  const std::filesystem::path base = settings.out / task.name();
  SendErrorsTo(base.string() + ".log");
  std::vector<std::string> solve = {"solve",
                                    "--level",
                                    std::to_string(task.level),
                                    "--seed",
                                    std::to_string(task.seed),
                                    "--out",
                                    base.string() + "-input.json",
                                    "--json"};
  if (settings.remoteConfig) solve.insert(solve.end(), {"--remote-config", *settings.remoteConfig});
  // Must not return: the child holds a copy of run()'s loop and would otherwise go on to fork
  // solves of its own.
  RunAndExit(solve, base.string() + ".json");
}

// The report's entry of a task whose child has ended with `status`.
Json entryOf(const Task& task, const Settings& settings, int status) {
  const std::filesystem::path base = settings.out / task.name();
  // With exceptions off, an absent, empty or cut-off summary parses to a discarded value, which
  // fails the is_object test below instead of ending the whole report.
  const Json solved = Json::parse(readTextFile(base.string() + ".json").value_or(""), nullptr, false);
  const std::string failure = ChildFailure(status, LastLines(readTextFile(base.string() + ".log").value_or("")));
  // A failed entry has "problem" and neither "idle" nor "bot"; the printing and counting code
  // tells the two shapes apart by these keys.
  if (!failure.empty() || !solved.is_object())
    return {{"level", task.level}, {"seed", task.seed}, {"problem", failure.empty() ? "no summary" : failure}};
  // `solved` is const, so [] cannot add an absent key: the summary has to hold every key read
  // here. The ordered JSON type keeps the keys in this order in the --json output.
  return {{"level", task.level},
          {"template", solved["template"]},
          {"seed", task.seed},
          {"idle", solved["idle"]},
          {"bot",
           {{"outcome", solved["outcome"]},
            {"endedAt", solved["endedAt"]},
            {"lowestHappiness", solved["lowestHappiness"]},
            {"edits", solved["edits"]},
            {"input", solved["input"]}}},
          {"allowances", solved["allowances"]}};
}

std::string secondsText(double seconds) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(1) << seconds << " s";
  return text.str();
}

std::string endText(const Json& game) {
  std::string text = game.value("outcome", "none");
  // A game with no numeric end time shows its outcome alone; otherwise it reads like "won at 41.5
  // s".
  if (game["endedAt"].is_number()) text += " at " + secondsText(game["endedAt"].get<double>());
  return text;
}

// "2/3" for each kind: edits used of the allowance.
std::string editsText(const Json& entry) {
  std::string text;
  for (const char* kind : kKinds) {
    if (!text.empty()) text += ' ';
    // An absent kind counts as 0, on either side. Edits of one road, with allowances of three
    // roads and one light, give "1/3 0/1 0/0".
    text += std::to_string(entry["bot"]["edits"].value(kind, 0)) + '/' +
            std::to_string(entry["allowances"].is_object() ? entry["allowances"].value(kind, 0) : 0);
  }
  return text;
}

std::string progressLine(const Json& entry, std::size_t done, std::size_t count) {
  std::ostringstream line;
  line << "level " << entry["level"] << " seed " << entry["seed"] << " (" << done << '/' << count << ")";
  // Returns before the template and the games are read, since a failed entry has none.
  if (entry.contains("problem")) return line.str() + ": " + entry["problem"].get<std::string>();
  line << ' ' << entry["template"].get<std::string>() << ": idle " << endText(entry["idle"]) << "; bot "
       << endText(entry["bot"]) << ", lowest happiness " << entry["bot"]["lowestHappiness"] << ", edits "
       << editsText(entry) << " (road light crosswalk)";
  return line.str();
}

// The widths below add up to the columns of the heading, so the two must change together.
// std::left stays set on the stream, unlike a width, and is put back at the end.
void printTable(const Json& entries, std::ostream& out) {
  out << "level template seed  idle             bot              lowest  edits (road light crosswalk)\n";
  for (const Json& entry : entries) {
    out << std::left << std::setw(6) << entry["level"].get<int>() << std::setw(9)
        << entry.value("template", std::string("?")) << std::setw(6) << entry["seed"].get<int>();
    if (entry.contains("problem")) {
      out << entry["problem"].get<std::string>() << '\n';
      continue;
    }
    // Streaming a Json value takes the width as its indentation, so the happiness is dumped to
    // text first and setw pads it like the other columns.
    out << std::setw(17) << endText(entry["idle"]) << std::setw(17) << endText(entry["bot"]) << std::setw(8)
        << entry["bot"]["lowestHappiness"].dump() << editsText(entry) << '\n';
  }
  out << std::right;
}

// Per level, over its seeds: the bot's wins, its latest win and its lowest happiness, the margin it had.
void printMargins(const Json& entries, std::ostream& out) {
  // `lowest` starts at 100 and stays there when no game of the level reports a number; `latestWin`
  // means something only when `won` is above 0, and a dash is printed otherwise.
  struct Margin {
    std::string levelTemplate;
    int games = 0, won = 0;
    double latestWin = 0, lowest = 100;
  };
  std::map<int, Margin> byLevel;
  // The map sorts by level number, so this list keeps the order in which levels first appear in
  // the entries.
  std::vector<int> order;
  for (const Json& entry : entries) {
    const int level = entry["level"].get<int>();
    // Has to come before the [] below, which inserts the level.
    if (!byLevel.contains(level)) order.push_back(level);
    Margin& margin = byLevel[level];
    margin.levelTemplate = entry.value("template", std::string("?"));
    ++margin.games;
    // A failed solve still counts as a game: two wins and one failure show "2/3".
    if (!entry.contains("bot")) continue;
    const Json& bot = entry["bot"];
    if (bot["outcome"] == "won") {
      ++margin.won;
      margin.latestWin = std::max(margin.latestWin, bot["endedAt"].get<double>());
    }
    // Taken from lost games too, so one bad seed sets the level's figure even when the others were
    // won comfortably.
    if (bot["lowestHappiness"].is_number())
      margin.lowest = std::min(margin.lowest, bot["lowestHappiness"].get<double>());
  }
  out << "\nmargin per level, over its seeds: level template  bot won  latest win  lowest happiness\n";
  for (int level : order) {
    const Margin& margin = byLevel[level];
    // A width applies to the next item only, so wins and games are joined into one string before
    // they are padded.
    out << std::left << std::setw(6) << level << std::setw(10) << margin.levelTemplate << std::setw(9)
        << (std::to_string(margin.won) + "/" + std::to_string(margin.games)) << std::setw(12)
        << (margin.won ? secondsText(margin.latestWin) : std::string("-")) << std::fixed << std::setprecision(1)
        << margin.lowest << '\n';
  }
  out << std::right;
}

// Returns 1 when the folder cannot be made or any task has a problem, and 0 otherwise. A lost game
// is a result, not a failure. Bad options end in the usage error.
int run(const Options& options, std::ostream& out, std::ostream& err) {
  std::string problem;
  const std::optional<Settings> settings = readSettings(options, LevelCount(), problem);
  if (!settings) return usageError(balanceCommand, problem, err);
  std::error_code made;
  std::filesystem::create_directories(settings->out, made);
  if (made) {
    err << "jamless balance: cannot make " << settings->out << ": " << made.message() << '\n';
    return 1;
  }
  std::vector<Task> tasks;
  // A task's index is also its index in `entries`, so the report keeps this order, level by level
  // and seed by seed, whichever child ends first.
  for (int level : settings->levels)
    for (int seed : settings->seeds) tasks.push_back({level, seed});
  err << "balance: " << settings->levels.size() << " levels x " << settings->seeds.size() << " seeds, "
      << settings->jobs << " at once; input files and logs in " << settings->out.string() << std::endl;
  const auto started = std::chrono::steady_clock::now();

  std::map<pid_t, std::size_t> running;  // child → task
  std::vector<Json> entries(tasks.size());
  std::size_t next = 0, done = 0;
  // Fills the free slots, then waits for one child. `next - done` equals the number of running
  // children throughout: with 5 tasks and 2 jobs, tasks 0 and 1 start, and task 2 starts as soon
  // as either ends.
  while (done < tasks.size()) {
    while (next < tasks.size() && static_cast<int>(running.size()) < settings->jobs) {
      // A child inherits unwritten buffers and could print the same text a second time, so they
      // are emptied before the fork.
      std::cout.flush();
      std::cerr.flush();
      const pid_t child = ::fork();
      if (child == 0) solveInChild(tasks[next], *settings);
      // A failed fork finishes its task at once with a problem entry, and counts in `done`;
      // otherwise the outer loop would never end.
      if (child < 0) {
        entries[next] = {{"level", tasks[next].level},
                         {"seed", tasks[next].seed},
                         {"problem", "cannot start a child process: " + std::string(std::strerror(errno))}};
        err << progressLine(entries[next], ++done, tasks.size()) << std::endl;
      } else {
        running[child] = next;
      }
      ++next;
    }
    // When every start of this pass failed there is no child to wait for; the loop condition
    // decides whether to go on.
    if (running.empty()) continue;
    int status = 0;
    const pid_t ended = ::waitpid(-1, &status, 0);
    const auto found = running.find(ended);
    // Covers a failed wait, which returns -1, and a child that is not in the map: neither finishes
    // a task.
    if (found == running.end()) continue;
    const std::size_t index = found->second;
    // Frees the slot, and the system may give the pid to a later child now that this one has been
    // waited for.
    running.erase(found);
    // The files are read only after their writer has ended, so the summary is not caught half
    // written.
    entries[index] = entryOf(tasks[index], *settings, status);
    err << progressLine(entries[index], ++done, tasks.size()) << std::endl;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  // Failed entries lack both sides and match neither count, yet they remain in the total: 10 tasks
  // with one failure can show at most 9 wins of 10.
  const auto count = [&](const char* side, const char* outcome) {
    return std::count_if(entries.begin(), entries.end(), [&](const Json& entry) {
      return entry.contains(side) && entry[side].value("outcome", "") == outcome;
    });
  };
  err << "balance: idle lost " << count("idle", "lost") << ", bot won " << count("bot", "won") << " of "
      << entries.size() << " games, in " << std::fixed << std::setprecision(0) << seconds << " s" << std::endl;
  // Only the report goes to `out`, while progress and totals go to `err`, so redirected JSON stays
  // parseable.
  if (options.has(kJsonFlag.name)) {
    out << Json(entries).dump(2) << '\n';
  } else {
    printTable(Json(entries), out);
    printMargins(Json(entries), out);
  }
  const bool failed = std::any_of(entries.begin(), entries.end(), [](const Json& e) { return e.contains("problem"); });
  return failed ? 1 : 0;
}

}  // namespace

// The help text repeats the default seeds and the share of cores by hand; a change to Settings or
// defaultJobs has to be made here too.
const Command balanceCommand{
    "balance", "[--json] [--seeds LIST] [--levels LIST] [--jobs N] [--out DIR] [--remote-config FILE]",
    "for every level of the order (or those of LIST) and each seed of --seeds (0-2): the idle game's outcome and "
    "the bot's (solve), its time to win, its lowest happiness and the edits it used of each allowance; N solves at "
    "once in child processes (half the cores), their input files and logs in DIR (a folder it names); a progress "
    "line per level and seed on stderr, then a table or a JSON list",
    kFlags, run};

}  // namespace jamless::cli
