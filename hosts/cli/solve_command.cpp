// A bot that plays a level as a player would: through the play command's input file, within the level's
// allowances, seeing the level's road points, sites and traffic, and following the tutorial a level shows. It
// plays each candidate edit out headless, then keeps, best first, the edits that raise the outcome, and writes the
// input file of its best game.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/config/save_load.h"
#include "hosts/cli/commands.h"
#include "hosts/cli/host.h"
#include "hosts/cli/level_survey.h"
#include "hosts/cli/options.h"
#include "hosts/cli/player_edit.h"

namespace jamless::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr Flag kOut{"--out", "FILE"};
constexpr std::array kFlags = {kLevelFlag, kTemplateFlag, kSeedFlag, kOut, kRemoteConfigFlag, kJsonFlag};

// Every game is played this long at most: the idle one, each trial and the best.
constexpr double kPlaySeconds = 300;
// The first edit starts a second into play, when the build bar has settled.
constexpr double kFirstEditAt = 1;
// The drawn roads tried on their own, most promising first.
constexpr std::size_t kRoadsTried = 16;
constexpr std::array<BuildKind, 3> kKinds = {BuildKind::road, BuildKind::light, BuildKind::crosswalk};
constexpr std::array<float, 2> kGreenTimes = {5, 10};

struct Settings {
  std::vector<std::string> levelFlags;  // --level N or --template LNAME, as the play command takes them
  std::uint64_t seed = 0;
  std::optional<std::string> remoteConfig;  // a file name
  std::optional<std::filesystem::path> out;
  bool json = false;
};

std::optional<Settings> readSettings(const Options& options, std::string& problem) {
  Settings settings;
  const std::optional<std::string> level = options.value(kLevelFlag.name);
  const std::optional<std::string> levelTemplate = options.value(kTemplateFlag.name);
  if (level.has_value() == levelTemplate.has_value()) {
    problem = level ? "--level and --template exclude each other" : "give --level N or --template LNAME";
    return std::nullopt;
  }
  if (level) {
    const std::optional<int> number = parseNumber<int>(*level);
    if (!number || PlayableLevel(*number) != *number) {
      problem = "--level must be a whole number from 1 to " + std::to_string(SaveKeys::kMaxLevel) + ", not \"" +
                *level + "\"";
      return std::nullopt;
    }
    settings.levelFlags = {"--level", *level};
  } else {
    settings.levelFlags = {"--template", *levelTemplate};
  }
  if (!readSeed(options, settings.seed, problem)) return std::nullopt;
  settings.remoteConfig = options.value(kRemoteConfigFlag.name);
  if (auto out = options.value(kOut.name)) {
    if (out->empty()) {
      problem = "--out needs a file name";
      return std::nullopt;
    }
    settings.out = *out;
  }
  settings.json = options.has(kJsonFlag.name);
  return settings;
}

// One game played headless by the play command with the edits' touches.
struct Game {
  std::vector<PlayerEdit> edits;
  Json summary;  // the play command's, or null when it refused to play
  std::string problem;
  double score = 0;

  bool played() const { return summary.is_object(); }
  std::string outcome() const { return summary.value("outcome", "none"); }
  Json endedAt() const { return summary.value("endedAt", Json()); }
  double lowestHappiness() const {
    const Json& bar = summary["happiness"];
    double lowest = 100;
    for (const Json& value : bar)
      if (value.is_number()) lowest = std::min(lowest, value.get<double>());
    return bar.empty() ? 0 : lowest;
  }
  int used(BuildKind kind) const {
    return static_cast<int>(
        std::count_if(edits.begin(), edits.end(), [&](const PlayerEdit& e) { return e.kind == kind; }));
  }
  std::size_t roads() const { return summary["playerRoads"].size(); }
  std::size_t sitesOn() const {
    return std::count_if(summary["sites"].begin(), summary["sites"].end(),
                         [](const Json& site) { return site.value("on", false); });
  }
  // Every edit took, beyond what the game it starts from (the tutorial followed) has: each drag became a road and
  // each tapped site is on.
  bool editsTook(const Game& start) const {
    if (!played()) return false;
    return roads() - start.roads() == static_cast<std::size_t>(used(BuildKind::road)) &&
           sitesOn() - start.sitesOn() == static_cast<std::size_t>(used(BuildKind::light) + used(BuildKind::crosswalk));
  }
};

// Any win above any other end, an earlier win above a later one; otherwise the bar averaged over the whole play
// time, at 0 after a loss: a later loss and a fuller bar score higher.
double scoreOf(const Json& summary) {
  if (!summary.is_object()) return -1;
  if (summary.value("outcome", "none") == "won") return 200 + kPlaySeconds - summary["endedAt"].get<double>();
  double sum = 0;
  for (const Json& value : summary["happiness"]) sum += value.is_number() ? value.get<double>() : 0;
  return sum / kPlaySeconds;
}

// How long a trial needs to play to be compared with `best`: one that has not won by the time `best` won cannot
// beat it.
double horizonAgainst(const Game& best) {
  return best.outcome() == "won" ? std::min(kPlaySeconds, std::ceil(best.endedAt().get<double>()) + 1) : kPlaySeconds;
}

class Bot {
 public:
  Bot(const Settings& settings, std::ostream& progress, std::filesystem::path scratch)
      : settings_(settings), progress_(progress), scratch_(std::move(scratch)) {}

  // The game with no touch at all.
  Game playIdle() { return play({}, {}, kPlaySeconds); }
  // The game that follows the level's tutorial, if it shows one, then makes the edits.
  Game play(std::vector<PlayerEdit> edits, double seconds = kPlaySeconds) {
    return play(tutorial_, std::move(edits), seconds);
  }
  void follow(std::vector<TutorialStep> tutorial) { tutorial_ = std::move(tutorial); }
  const std::vector<TutorialStep>& tutorial() const { return tutorial_; }

  int playouts() const { return playouts_; }
  std::ostream& progress() { return progress_; }

 private:
  Game play(const std::vector<TutorialStep>& tutorial, std::vector<PlayerEdit> edits, double seconds) {
    ++playouts_;
    Game game{std::move(edits), Json(), "", 0};
    const std::filesystem::path input = scratch_ / "trial.json";
    std::ofstream(input) << replay::InputScriptText(EditsScript(tutorial, game.edits, kFirstEditAt));
    std::vector<std::string> args = {
        "play",         "--seed", std::to_string(settings_.seed), "--seconds", std::to_string(seconds), "--input",
        input.string(), "--json"};
    args.insert(args.begin() + 1, settings_.levelFlags.begin(), settings_.levelFlags.end());
    if (settings_.remoteConfig) args.insert(args.end(), {"--remote-config", *settings_.remoteConfig});
    std::ostringstream out, err;
    if (runCommand(args, out, err) == 0) {
      game.summary = Json::parse(out.str(), nullptr, false);
      if (game.summary.is_discarded()) game.summary = Json();
    }
    game.problem = firstComplaint(err.str());
    game.score = scoreOf(game.summary);
    return game;
  }

  // The play command's own message among its log lines ("jamless play: ..."), else its last line.
  static std::string firstComplaint(const std::string& text) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      if (line.starts_with("jamless")) return line;
    return LastLines(text, 1);
  }

  const Settings& settings_;
  std::ostream& progress_;
  std::filesystem::path scratch_;
  std::vector<TutorialStep> tutorial_;
  int playouts_ = 0;
};

std::string outcomeText(const Game& game) {
  std::ostringstream text;
  text << game.outcome();
  if (!game.endedAt().is_null()) text << " at " << game.endedAt().get<double>() << " s";
  text << ", lowest happiness " << game.lowestHappiness();
  return text.str();
}

// The edits a player could make once the tutorial is followed: each free light and crosswalk site of a kind with
// an allowance, and the drawable roads nearest the queues.
std::vector<PlayerEdit> candidates(const Json& start, const LevelSurvey& survey) {
  const Json& allowances = start["allowances"];
  const auto allowed = [&](BuildKind kind) {
    return allowances.is_object() && allowances.value(BuildKindName(kind), 0) > 0;
  };
  std::vector<PlayerEdit> edits;
  if (allowed(BuildKind::road))
    for (std::size_t i = 0; i < std::min(kRoadsTried, survey.roads.size()); ++i)
      edits.push_back({BuildKind::road, survey.roads[i].from, survey.roads[i].to, std::nullopt});
  for (const Json& site : start["sites"]) {
    const BuildKind kind = site["kind"] == "light" ? BuildKind::light : BuildKind::crosswalk;
    if (!allowed(kind) || site.value("on", false)) continue;
    const glm::vec2 at(site["world"][0].get<float>(), site["world"][1].get<float>());
    edits.push_back({kind, at, at, std::nullopt});
  }
  return edits;
}

// The search from the game that only follows the tutorial (the idle one on a level without): each candidate played
// alone, then, best first, each added to the edits kept while it raises the score and its kind has allowance left;
// then each kept light's green times.
Game search(Bot& bot, const Game& start, const std::vector<PlayerEdit>& tried) {
  const Json& allowances = start.summary["allowances"];
  std::vector<Game> alone;
  for (std::size_t i = 0; i < tried.size(); ++i) {
    Game game = bot.play({tried[i]}, horizonAgainst(start));
    bot.progress() << "  [" << i + 1 << '/' << tried.size() << "] " << tried[i].describe() << ": "
                   << (game.editsTook(start) ? outcomeText(game) : "did not take") << std::endl;
    if (game.editsTook(start)) alone.push_back(std::move(game));
  }
  std::stable_sort(alone.begin(), alone.end(), [](const Game& a, const Game& b) { return a.score > b.score; });
  Game best = start;
  for (const Game& single : alone) {
    // An edit that does worse than no edit at all is not worth a game with the others.
    if (single.score <= start.score) break;
    const PlayerEdit& edit = single.edits.front();
    if (best.used(edit.kind) >= allowances.value(BuildKindName(edit.kind), 0)) continue;
    std::vector<PlayerEdit> edits = best.edits;
    edits.push_back(edit);
    Game game = edits.size() == 1 ? single : bot.play(edits, horizonAgainst(best));
    if (!game.editsTook(start) || game.score <= best.score) continue;
    best = std::move(game);
    bot.progress() << "  kept " << edit.describe() << ": " << outcomeText(best) << std::endl;
  }
  for (std::size_t i = 0; i < best.edits.size(); ++i) {
    if (best.edits[i].kind != BuildKind::light) continue;
    for (float green : kGreenTimes) {
      std::vector<PlayerEdit> edits = best.edits;
      edits[i].greenSeconds = green;
      Game game = bot.play(edits, horizonAgainst(best));
      if (!game.editsTook(start) || game.score <= best.score) continue;
      best = std::move(game);
      bot.progress() << "  kept " << best.edits[i].describe() << ": " << outcomeText(best) << std::endl;
    }
  }
  return best;
}

// What the game used of each allowance the level gave: the tutorial's road counts, its free sites do not.
Json editsUsed(const Game& game, const Game& idle) {
  Json used = Json::object();
  const Json& given = idle.summary["allowances"];
  const Json& left = game.summary["allowances"];
  for (BuildKind kind : kKinds) {
    const std::string name = BuildKindName(kind);
    used[name] = given.is_object() && left.is_object() ? given.value(name, 0) - left.value(name, 0) : 0;
  }
  return used;
}

Json outcomeJson(const Game& game) { return {{"outcome", game.outcome()}, {"endedAt", game.endedAt()}}; }

std::filesystem::path defaultOut(const Json& summary, std::uint64_t seed) {
  return std::filesystem::temp_directory_path() / ("jamless-solve-" + std::to_string(::getpid())) /
         (summary.value("template", "level") + "-seed-" + std::to_string(seed) + ".json");
}

int run(const Options& options, std::ostream& out, std::ostream& err) {
  std::string problem;
  const std::optional<Settings> settings = readSettings(options, problem);
  if (!settings) return usageError(solveCommand, problem, err);
  const auto started = std::chrono::steady_clock::now();

  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "jamless-solve-XXXXXX";
  std::string folder = scratch.string();
  if (!::mkdtemp(folder.data())) {
    err << "jamless solve: cannot make a scratch folder in " << scratch.parent_path() << '\n';
    return 1;
  }
  Bot bot(*settings, err, folder);
  const Game idle = bot.playIdle();
  if (!idle.played()) {
    std::filesystem::remove_all(folder);
    err << "jamless solve: the level cannot be played: " << idle.problem << '\n';
    return 1;
  }
  const std::string levelTemplate = idle.summary.value("template", "");
  err << "solve level " << idle.summary["level"] << " (" << levelTemplate << "), seed " << settings->seed << ": idle "
      << outcomeText(idle) << std::endl;
  const LevelSurvey survey = SurveyLevel(levelTemplate, settings->seed, settings->remoteConfig);
  bot.follow(survey.tutorial);
  const Game start = survey.tutorial.empty() ? idle : bot.play({});
  if (!survey.tutorial.empty())
    err << "  the tutorial followed (" << survey.tutorial.size() << " steps): " << outcomeText(start) << std::endl;
  const std::vector<PlayerEdit> tried = candidates(start.summary, survey);
  err << "  " << survey.roads.size() << " drawable roads; trying " << tried.size() << " edits one by one" << std::endl;
  const Game best = search(bot, start, tried);
  std::filesystem::remove_all(folder);

  const std::filesystem::path input = settings->out.value_or(defaultOut(idle.summary, settings->seed));
  if (input.has_parent_path()) std::filesystem::create_directories(input.parent_path());
  std::ofstream file(input);
  file << replay::InputScriptText(EditsScript(bot.tutorial(), best.edits, kFirstEditAt)) << '\n';
  file.close();
  if (!file) {
    err << "jamless solve: cannot write " << input << '\n';
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  err << "  best: " << outcomeText(best) << " with " << best.edits.size() << " edits, after " << bot.playouts()
      << " games in " << std::round(seconds * 10) / 10 << " s; input file " << input.string() << std::endl;

  Json moves = Json::array();
  for (const TutorialStep& step : bot.tutorial()) moves.push_back("tutorial " + step.button);
  for (const PlayerEdit& edit : best.edits) moves.push_back(edit.describe());
  if (settings->json) {
    Json report = {{"level", idle.summary["level"]},
                   {"template", levelTemplate},
                   {"seed", settings->seed},
                   {"outcome", best.outcome()},
                   {"endedAt", best.endedAt()},
                   {"lowestHappiness", best.lowestHappiness()},
                   {"edits", editsUsed(best, idle)},
                   {"allowances", idle.summary["allowances"]},
                   {"moves", std::move(moves)},
                   {"input", input.string()},
                   {"stateHash", best.summary.value("stateHash", "")},
                   {"idle", outcomeJson(idle)},
                   {"games", bot.playouts()}};
    out << report.dump(2) << '\n';
    return 0;
  }
  out << "level " << idle.summary["level"] << " (" << levelTemplate << "), seed " << settings->seed << ": "
      << outcomeText(best) << "; idle " << outcomeText(idle) << '\n';
  for (const Json& move : moves) out << "  " << move.get<std::string>() << '\n';
  out << "input file: " << input.string() << '\n';
  return 0;
}

}  // namespace

const Command solveCommand{
    "solve", "(--level N | --template LNAME) [--seed S] [--out FILE] [--remote-config FILE] [--json]",
    "play a level as a bot through the play command's input file, within the level's allowances: each light site, "
    "crosswalk site and drawable road near the queues played out alone for up to 300 s, then the best kept while they "
    "raise the bar, then the green times; writes the input file of its best game (FILE, or a folder it names), "
    "which play --input replays to the same outcome; a progress line a game on stderr, a summary or one JSON object",
    kFlags, run};

}  // namespace jamless::cli
