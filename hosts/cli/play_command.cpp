/*
 * Plays one level without a window at a fixed frame length and reports the result as text or as
 * one JSON object. The flags become Settings, which prepare the engine, its data folder and the
 * game. The run then steps through the warm-up, taps to play, and feeds the input script frame by
 * frame until play is over or the time is used up. Meanwhile a Tally collects what the session's
 * events say, and a JSON list collects publisher calls, sounds and vibrations. The report joins
 * these with what the game's objects hold after the last frame.
 */
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/services/data_folder.h"
#include "engine/services/json_input.h"
#include "engine/services/log.h"
#include "engine/services/preferences.h"
#include "engine/services/vibrator.h"
#include "engine/ui/widgets.h"
#include "game/building/build_menu.h"
#include "game/building/build_site.h"
#include "game/building/road_drawing_tool.h"
#include "game/config/save_load.h"
#include "game/frame/happiness_meter.h"
#include "game/levels/level_manager.h"
#include "game/levels/wallet.h"
#include "game/presentation/theme_selector.h"
#include "game/roads/car_spawner.h"
#include "game/roads/route_controller.h"
#include "game/roads/spawn_point_name.h"
#include "game/scenes/install_game.h"
#include "game/scenes/scenes.h"
#include "game/services/ad_service.h"
#include "game/services/publisher_events.h"
#include "game/services/remote_config.h"
#include "game/session/game_session.h"
#include "game/traffic/car.h"
#include "game/traffic/initial_traffic_creator.h"
#include "game/traffic/spawn_point_controller.h"
#include "game/tutorials/tutorial_manager.h"
#include "hosts/cli/commands.h"
#include "hosts/cli/host.h"
#include "hosts/cli/options.h"
#include "hosts/cli/play_checks.h"
#include "hosts/replay/input_script.h"
#include "hosts/replay/play_end.h"
#include "hosts/replay/play_start.h"
#include "hosts/replay/state_hash.h"

namespace jamless::cli {

namespace {

using Json = nlohmann::ordered_json;
using replay::InputScript;
using replay::InputScriptPlayer;

constexpr Flag kSeconds{"--seconds", "T"};
constexpr Flag kFps{"--fps", "F"};
constexpr Flag kInput{"--input", "FILE"};
constexpr Flag kScreen{"--screen", "WxH"};
constexpr Flag kAds{"--ads", "complete|skip|fail|none"};
// The flags the command hands over for parsing. A new flag has to be listed here, read in
// readSettings or run, and named in the usage text of playCommand.
constexpr std::array kFlags = {kLevelFlag, kTemplateFlag, kSeedFlag, kSeconds,          kFps, kDataDirFlag,
                               kJsonFlag,  kInput,        kScreen,   kRemoteConfigFlag, kAds};
constexpr int kLargestScreen = 16384;

// In game seconds, not real ones: at 60 frames a second this is a line every 600 frames.
constexpr double kReportEverySeconds = 10;
// The files a run copies from the player's data folder when it works in memory.
constexpr std::array<std::string_view, 2> kCopiedFiles = {"SaveData.json", RemoteConfig::kFileName};

// Holds the defaults for flags that are not given. With both level and levelTemplate empty, the
// stored level is played.
struct Settings {
  std::optional<int> level;
  std::optional<std::string> levelTemplate;
  std::uint64_t seed = 0;
  double seconds = 180;
  int fps = 60;
  glm::vec2 screen{1080, 1920};
  std::optional<InputScript> input;
  std::optional<std::string> remoteConfig;  // the text of --remote-config
  // How a shown rewarded ad ends; none: no rewarded ad is ever available.
  std::optional<RewardedAdResult> rewardedOutcome = RewardedAdResult::Finished;
};

// Maps the words of --ads to outcomes. "none" is a known word with an empty outcome, so looking it
// up succeeds and switches ads off, while an unlisted word is an error.
constexpr std::array<std::pair<std::string_view, std::optional<RewardedAdResult>>, 4> kAdOutcomes = {{
    {"complete", RewardedAdResult::Finished},
    {"skip", RewardedAdResult::Skipped},
    {"fail", RewardedAdResult::Failed},
    {"none", std::nullopt},
}};

// "WxH" in whole pixels, or nullopt.
std::optional<glm::vec2> parseScreen(const std::string& text) {
  // Splits at the first small "x": "1080x1920" gives 1080 and 1920. In "10x20x30" the height text
  // is "20x30", which is not wholly a number, so the result is nullopt.
  const std::size_t by = text.find('x');
  if (by == std::string::npos) return std::nullopt;
  const std::optional<int> width = parseNumber<int>(text.substr(0, by));
  const std::optional<int> height = parseNumber<int>(text.substr(by + 1));
  const auto fits = [](std::optional<int> pixels) { return pixels && *pixels >= 1 && *pixels <= kLargestScreen; };
  if (!fits(width) || !fits(height)) return std::nullopt;
  return glm::vec2(*width, *height);
}

// The settings, or a sentence saying which flag is wrong.
std::optional<Settings> readSettings(const Options& options, std::string& problem) {
  // Checks run in a fixed order and the first failure ends them, so `problem` names one fault even
  // when several flags are wrong.
  Settings settings;
  if (options.has(kLevelFlag.name) && options.has(kTemplateFlag.name)) {
    problem = "--level and --template exclude each other";
    return std::nullopt;
  }
  // Accepts a flag that was not given, so its default stays. `parsed` turns the text into an
  // optional number and `valid` tests the range; either one failing gives the same sentence, as
  // for "--fps 0" and "--fps abc".
  const auto check = [&](const Flag& flag, auto parsed, auto valid, const char* wanted) {
    const std::optional<std::string> text = options.value(flag.name);
    if (!text) return true;
    if (!parsed(*text) || !valid(*parsed(*text))) {
      problem = std::string(flag.name) + " must be " + wanted + ", not \"" + *text + "\"";
      return false;
    }
    return true;
  };
  const auto isInt = [](const std::string& t) { return parseNumber<int>(t); };
  const std::string levelWanted = "a whole number from 1 to " + std::to_string(SaveKeys::kMaxLevel);
  // A number is in range when PlayableLevel gives it back unchanged.
  if (!check(
          kLevelFlag, isInt, [](int n) { return PlayableLevel(n) == n; }, levelWanted.c_str()))
    return std::nullopt;
  if (!check(
          kFps, isInt, [](int n) { return n >= 1 && n <= 1000; }, "a whole number from 1 to 1000"))
    return std::nullopt;
  if (!check(
          kSeedFlag, [](const std::string& t) { return parseNumber<std::uint64_t>(t); },
          [](std::uint64_t) { return true; }, "a whole number of at least 0"))
    return std::nullopt;
  // Parsing a double also accepts "inf" and "nan", which isfinite turns away. With the limits of
  // 1e6 seconds and 1000 frames a second a run has at most 1e9 frames, so the frame counts fit in
  // a long long.
  if (!check(
          kSeconds, [](const std::string& t) { return parseNumber<double>(t); },
          [](double s) { return std::isfinite(s) && s > 0 && s <= 1e6; }, "a number of seconds above 0"))
    return std::nullopt;
  // The checks above have already parsed these texts, so the dereferences below cannot meet an
  // empty optional.
  if (auto text = options.value(kLevelFlag.name)) settings.level = parseNumber<int>(*text);
  if (auto text = options.value(kFps.name)) settings.fps = *parseNumber<int>(*text);
  if (auto text = options.value(kSeedFlag.name)) settings.seed = *parseNumber<std::uint64_t>(*text);
  if (auto text = options.value(kSeconds.name)) settings.seconds = *parseNumber<double>(*text);
  settings.levelTemplate = options.value(kTemplateFlag.name);
  if (auto text = options.value(kScreen.name)) {
    const std::optional<glm::vec2> screen = parseScreen(*text);
    if (!screen) {
      problem = "--screen must be a width and height in pixels from 1 to " + std::to_string(kLargestScreen) +
                " such as 1080x1920, not \"" + *text + "\"";
      return std::nullopt;
    }
    settings.screen = *screen;
  }
  if (auto text = options.value(kAds.name)) {
    const auto named =
        std::find_if(kAdOutcomes.begin(), kAdOutcomes.end(), [&](const auto& o) { return o.first == *text; });
    if (named == kAdOutcomes.end()) {
      problem = "--ads must be complete, skip, fail or none, not \"" + *text + "\"";
      return std::nullopt;
    }
    settings.rewardedOutcome = named->second;
  }
  if (auto file = options.value(kRemoteConfigFlag.name)) {
    settings.remoteConfig = readTextFile(*file, engine::kMaxJsonInputBytes + 1);
    if (!settings.remoteConfig) {
      problem = "--remote-config " + *file + " cannot be read";
      return std::nullopt;
    }
  }
  // This has to come after --screen is read, because the script is parsed for settings.screen.
  if (auto file = options.value(kInput.name)) {
    // One byte over the limit is enough for the parser to refuse the file as too large.
    const std::optional<std::string> text = readTextFile(*file, engine::kMaxJsonInputBytes + 1);
    std::string fault = "cannot be read";
    // `fault` keeps its first text when the file could not be read; otherwise the parser can put
    // its own reason there.
    if (text) settings.input = replay::ParseInputScript(*text, settings.screen, fault);
    if (!settings.input) {
      problem = "--input " + *file + " " + fault;
      return std::nullopt;
    }
  }
  return settings;
}

// What happened in play, tallied from the game session's events as they are published.
struct Tally {
  int spawned = 0;
  int arrived = 0;
  int accidents = 0;
  int breakdowns = 0;
  // Goes up when a car spawns and down when one reaches an exit. An arrival is a separate event
  // and does not change it.
  int onMap = 0;
  int angry = 0;
  // The most angry cars at the end of a frame.
  int highestAngry = 0;
  // Both texts point at string literals, so nothing owns them. The state moves from "main" to
  // "play" and then to "complete" or "fail"; the outcome stays "none" until the level is won or
  // lost.
  const char* playerState = "main";
  const char* outcome = "none";
  // Arrivals by spawner letter, then by the letter of the spawn point reached.
  std::map<std::string, std::map<std::string, int>> arrivedAt;
  // The roads the player built, in order, and the cars that took each.
  struct PlayerRoad {
    std::string start, end;
    int points;
    int cars = 0;
  };
  std::vector<PlayerRoad> playerRoads;
  // Holds positions in playerRoads rather than pointers, which would dangle when the vector grows.
  // A second road from the same branch point takes over the entry: later cars count for the new
  // road, and the older one keeps the count it had.
  std::map<const engine::GameObject*, std::size_t> playerRoadAt;  // by branch point
  // When play started and when the speed-up was bought, in game seconds, and with what.
  double playStartedAt = 0;
  std::optional<double> speedUpAt;
  bool speedUpWithAd = false;
  // The first frame at which each impossible state showed.
  std::map<std::string, long long> faults;

  void add(const PlayEvent& event);
  // The counts as they stand at the end of the frame now over.
  void frameEnded() { highestAngry = std::max(highestAngry, angry); }
};

// Gives "?" for a missing spawner or one without a SpawnPointName. The letter serves as a key in
// the reports, so all such spawners share one entry.
std::string letterOf(const CarSpawner* spawner) {
  const SpawnPointName* pair = spawner ? spawner->gameObject().getComponent<SpawnPointName>() : nullptr;
  return pair ? pair->letter : "?";
}

// As the traffic controller counts: never below 0.
void lessOne(int& count) { count = std::max(0, count - 1); }

// Picks a branch by the type of the event at compile time. A kind without a branch is ignored
// silently, so a new event that should be counted needs its own branch here.
void Tally::add(const PlayEvent& event) {
  std::visit(
      [this, &event]<class Happening>(const Happening& what) {
        if constexpr (std::is_same_v<Happening, CarSpawned>) {
          ++spawned;
          ++onMap;
        } else if constexpr (std::is_same_v<Happening, CarReachedExit>) {
          lessOne(onMap);
        } else if constexpr (std::is_same_v<Happening, CarArrived>) {
          ++arrived;
          // The name is looked for from the exit upwards through its parents. The first car from A
          // to reach B makes arrivedAt["A"]["B"] 1, since a missing count starts at 0.
          const SpawnPointName* reached =
              what.exit ? what.exit->template getComponentInParent<SpawnPointName>() : nullptr;
          ++arrivedAt[letterOf(what.spawner)][reached ? reached->letter : "?"];
        } else if constexpr (std::is_same_v<Happening, CarCrashed>) {
          ++accidents;
        } else if constexpr (std::is_same_v<Happening, CarBrokeDown>) {
          ++breakdowns;
        } else if constexpr (std::is_same_v<Happening, CarTurnedAngry>) {
          ++angry;
        } else if constexpr (std::is_same_v<Happening, CarCalmedDown>) {
          lessOne(angry);
        } else if constexpr (std::is_same_v<Happening, PlayerRoadBuilt>) {
          playerRoadAt[what.branch.get()] = playerRoads.size();
          playerRoads.push_back(
              {what.branch ? what.branch->name() : "?", what.end ? what.end->name() : "?", what.points});
        } else if constexpr (std::is_same_v<Happening, CarTookPlayerRoad>) {
          // A branch point with no recorded road is passed over, so the lookup must not use
          // operator[], which would add an entry for road 0.
          if (const auto road = playerRoadAt.find(what.branch.get()); road != playerRoadAt.end())
            ++playerRoads[road->second].cars;
        } else if constexpr (std::is_same_v<Happening, SpeedUpBought>) {
          speedUpAt = event.time;
          speedUpWithAd = what.withAd;
        } else if constexpr (std::is_same_v<Happening, LevelStarted>) {
          playerState = "play";
          playStartedAt = event.time;
        } else if constexpr (std::is_same_v<Happening, LevelWon>) {
          playerState = "complete";
          outcome = "won";
        } else if constexpr (std::is_same_v<Happening, LevelLost>) {
          playerState = "fail";
          outcome = "lost";
        }
      },
      event.what);
}

// Records the first frame at which each impossible state shows.
void checkFaults(const engine::Engine& engine, Tally& tally) {
  // emplace leaves an existing key alone, so a fault that lasts from frame 300 to frame 900 stays
  // recorded at 300. This relies on the sentence being the same each time.
  for (std::string& fault : ImpossibleStates(engine))
    tally.faults.emplace(std::move(fault), engine.time().frameCount());
}

// Each spawner that sends cars: its pattern in force and where its cars arrived.
Json spawnersPlayed(const engine::Engine& engine, const Tally& tally) {
  // The sorted map puts the letters in order first, because ordered_json keeps the order of
  // insertion and would otherwise follow the order in which the controllers are found. If two
  // controllers share a letter, the later one replaces the earlier.
  std::map<std::string, Json> byLetter;
  for (const SpawnPointController* spawner : engine.findAll<SpawnPointController>()) {
    const std::string letter = letterOf(spawner->gameObject().getComponent<CarSpawner>());
    const auto arrived = tally.arrivedAt.find(letter);
    byLetter[letter] = {{"pattern", spawner->pattern},
                        {"arrived", arrived == tally.arrivedAt.end() ? Json::object() : Json(arrived->second)}};
  }
  Json spawners = Json::object();
  for (auto& [letter, played] : byLetter) spawners[letter] = std::move(played);
  return spawners;
}

// The player's roads as built: their end points' names, their control points and the cars that took them.
Json playerRoadsBuilt(const Tally& tally) {
  Json roads = Json::array();
  for (const Tally::PlayerRoad& road : tally.playerRoads)
    roads.push_back({{"start", road.start}, {"end", road.end}, {"points", road.points}, {"cars", road.cars}});
  return roads;
}

// The roads the player may still draw; none without a drawing tool.
Json drawsLeft(const GameSession& session) {
  // Without a tool the result is JSON null, which a reader can tell apart from 0 roads left.
  const RoadDrawingTool* tool = session.roadDrawingTool;
  return tool ? Json(tool->drawsLeft()) : Json();
}

// To the millimetre, so that a report reads as the level was laid out.
double millimetres(float metres) { return std::round(double{metres} * 1000) / 1000; }

// Every light and crosswalk site: what it is, where, where a player taps it, and whether it was switched on.
Json buildSites(const engine::Engine& engine) {
  Json sites = Json::array();
  for (const BuildSite& site : BuildSites(engine)) {
    const bool light = site.kind == BuildKind::light;
    // The key for the place depends on the kind: "junction" for a light, "road" for a crosswalk.
    // Rounding the position removes float noise: 12.3f widens to about 12.30000019 and is written
    // as 12.3.
    Json entry = {{"kind", light ? "light" : "crosswalk"},
                  {light ? "junction" : "road", site.place},
                  {"world", {millimetres(site.world.x), millimetres(site.world.y)}},
                  {"on", site.on}};
    // The key is left out, not set to null, when the site has no green time.
    if (site.greenSeconds) entry["greenSeconds"] = *site.greenSeconds;
    sites.push_back(std::move(entry));
  }
  return sites;
}

// What is left of each kind; none without a build menu.
Json allowancesLeft(const GameSession& session) {
  // A missing menu makes the whole entry null. With a menu, "road" alone can still be null, as it
  // comes from the drawing tool.
  const BuildMenu* menu = session.buildMenu;
  if (!menu) return Json();
  return {{"road", drawsLeft(session)}, {"light", menu->lightsLeft()}, {"crosswalk", menu->crosswalksLeft()}};
}

// Whether the speed-up was bought, and when in level seconds, with money or an ad.
Json speedUpBought(const Tally& tally) {
  // Event times count from the start of the game, so the start of play is subtracted: bought at
  // 42.5 with play started at 12 gives 30.5.
  if (!tally.speedUpAt) return {{"bought", false}};
  return {
      {"bought", true}, {"at", *tally.speedUpAt - tally.playStartedAt}, {"with", tally.speedUpWithAd ? "ad" : "money"}};
}

// The name of the theme that lights the level, or null when none does.
Json themeInForce(const engine::Engine& engine) {
  const ThemeSelector* selector = engine.findFirst<ThemeSelector>();
  const Theme* theme = selector ? selector->applied() : nullptr;
  return theme ? Json(theme->name) : Json();
}

// The level's tutorial: its name, whether it is recorded as done, and whether it was so before the level started
// (and was skipped); null on a level without one.
Json tutorialOf(const engine::Engine& engine) {
  const TutorialManager* tutorial = engine.findFirst<TutorialManager>();
  // An empty name is treated like a missing tutorial manager.
  if (!tutorial || tutorial->name().empty()) return Json();
  return {{"name", tutorial->name()},
          {"completed", tutorial->recorded()},
          {"skipped", tutorial->state() == TutorialManager::State::skipped}};
}

// Routes of the route table by start spawner, then by target spawner.
Json routesPerSpawner(const RouteController* table) {
  // Counts routes by letter: three routes from A to B give {"A": {"B": 3}}. Rows whose origins
  // share a letter are added together.
  Json routes = Json::object();
  if (!table) return routes;
  for (const SpawnerRoutes& row : table->allRoutes) {
    Json& targets = routes[letterOf(row.origin)];
    // Indexing creates a null entry. Making it an object at once keeps a spawner without routes in
    // the report as {} instead of null.
    if (targets.is_null()) targets = Json::object();
    for (const Route& route : row.routes) {
      Json& count = targets[letterOf(route.destination)];
      count = count.is_null() ? 1 : count.get<int>() + 1;
    }
  }
  return routes;
}

// The bar of the happiness meter to one decimal; null without a meter.
Json happinessNow(const GameSession& session) {
  const HappinessMeter* meter = session.happinessMeter;
  // Scales by ten, rounds and scales back, so 72.46 becomes 72.5.
  return meter ? Json(std::round(static_cast<double>(meter->happiness()) * 10) / 10) : Json();
}

// The data folder of the run: the one named, or an in-memory copy of the player's progress and remote
// configuration, so that a run without --data-dir leaves the player's files as they were.
bool prepareDataFolder(engine::Engine& engine, const Options& options, std::ostream& err) {
  // With --data-dir the run works directly on that folder. Otherwise a second, short-lived engine
  // opens the player's folder just to read from it, and the texts are written to the data folder
  // of the engine that plays.
  if (options.has(kDataDirFlag.name)) return openDataFolder(engine, options, err);
  engine.log().setSink([&err](const std::string& line) { err << line << '\n'; });
  engine::Engine player;
  std::ostringstream ignored;  // no player folder to copy from is no fault: the run starts afresh
  if (!openDataFolder(player, options, ignored)) return true;
  // A file that cannot be read is skipped, so the run may have progress without remote
  // configuration or the reverse.
  for (std::string_view name : kCopiedFiles)
    if (const std::optional<std::string> text = player.dataFolder().read(name)) engine.dataFolder().write(name, *text);
  return true;
}

std::string countsLine(double time, const Tally& tally) {
  // snprintf cuts a longer line to fit the buffer instead of writing past it. The fixed widths
  // keep the columns of successive lines under each other.
  char line[160];
  std::snprintf(line, sizeof line, "%6.0f s  cars %3d  red %3d  arrived %4d  accidents %3d  breakdowns %3d", time,
                tally.onMap, tally.angry, tally.arrived, tally.accidents, tally.breakdowns);
  return line;
}

// The frame's sounds started and buzzes asked for, as summary events; nothing here plays or vibrates.
void recordSoundsAndVibrations(engine::Engine& engine, Json& events) {
  // Draining empties the queues, so this has to run once after each frame: each request is then
  // recorded once and in its frame's place. Stop requests are taken out but not recorded.
  for (const engine::PlayRequest& request : engine.audio().drainPlayRequests())
    if (request.kind != engine::PlayRequest::Kind::Stop)
      events.push_back({{"kind", "sound"}, {"name", request.clip.name}});
  for (const engine::VibrationRequest& request : engine.attached<engine::Vibrator>().drainRequests())
    events.push_back({{"kind", "vibration"}, {"name", request.name}});
}

// Wrong flags end in usageError, and a data folder, warm-up or script failure returns 1. A
// finished run returns 0 even when the level was lost or faults were found; those are told only in
// the report.
int run(const Options& options, std::ostream& out, std::ostream& err) {
  std::string problem;
  const std::optional<Settings> settings = readSettings(options, problem);
  if (!settings) return usageError(playCommand, problem, err);

  engine::Engine engine(settings->seed);
  engine.input().setScreen(settings->screen.x, settings->screen.y);
  if (!prepareDataFolder(engine, options, err)) return 1;
  GameSession& session = GameSession::Of(engine);
  // Loaded after the data folder is ready, so that the given text comes after the stored settings,
  // and before the game is installed.
  if (settings->remoteConfig)
    RemoteConfig::Of(engine).Load(settings->remoteConfig, *options.value(kRemoteConfigFlag.name), engine.log());
  Tally tally;
  session.events().listen([&tally](const PlayEvent& event) { tally.add(event); });
  // Publisher calls, sounds and vibrations, in the order they happened (within one frame: calls, then sounds, then
  // vibrations).
  Json events = Json::array();
  // Each call is parsed back into JSON so that it sits in the summary as an object and not as a
  // quoted string. The sink is set before InstallGame so that calls made during installation are
  // recorded too.
  PublisherEvents::Of(engine).setSink(
      [&events](const PublisherEvent& event) { events.push_back(Json::parse(ToJsonLine(event))); });
  const std::unique_ptr<Game> game = InstallGame(engine, {settings->level, settings->levelTemplate});
  // The name can be checked only now, because the table of levels comes with the installed game.
  if (settings->levelTemplate && !FindLevelTemplate(game->levels, *settings->levelTemplate))
    return usageError(playCommand, "no level template is named \"" + *settings->levelTemplate + "\"", err);
  if (AdService* ads = session.ads) {
    ads->simulation.rewardedAvailable = settings->rewardedOutcome.has_value();
    // With --ads none no ad is available, so the Failed given here is just a value to fill the
    // field.
    ads->simulation.rewardedOutcome = settings->rewardedOutcome.value_or(RewardedAdResult::Failed);
  }

  const float frame = 1.0f / static_cast<float>(settings->fps);
  // The order matters: the frame is advanced first, then its sounds, peak count and faults are
  // read. Warm-up and play share this step, so the highest angry count and the faults cover the
  // warm-up as well.
  const auto step = [&] {
    engine.advance(frame);
    recordSoundsAndVibrations(engine, events);
    tally.frameEnded();
    checkFaults(engine, tally);
  };

  const long long warmUpLimit = std::llround(replay::kWarmUpLimitSeconds * settings->fps);
  long long warmUpFrames = 0;
  // The condition is tested again after the last allowed step, so a warm-up that ends exactly at
  // the limit still passes. At most warmUpLimit frames are stepped.
  for (; !replay::WarmUpOver(engine); ++warmUpFrames) {
    if (warmUpFrames == warmUpLimit) {
      // Tells the two causes apart: a creator that has begun its work means the warm-up is too
      // long, anything else means play was never reached.
      const auto* creator = engine.findFirst<InitialTrafficCreator>();
      if (creator && creator->executionStarted) {
        err << "jamless play: the level's warm-up lasts " << creator->realSecondsLimit << " s, longer than the "
            << replay::kWarmUpLimitSeconds << " s play waits for it (the level table's InitialTimeScale)\n";
      } else {
        err << "jamless play: the main menu never let play start; no level was activated\n";
      }
      return 1;
    }
    step();
  }
  // Tapped once, before the first counted frame, so that level time 0 is the moment of the tap.
  replay::TapToPlay(engine);

  // Without a level manager the report shows level 0 and an empty name.
  const LevelManager* manager = session.levelManager;
  const int level = manager ? manager->levelNumber : 0;
  const std::string levelName =
      manager ? manager->playableLevels[static_cast<std::size_t>(manager->levelIndex)].levelName : "";
  const bool json = options.has(kJsonFlag.name);
  if (!json) {
    out << "level " << level << " (" << levelName << "), seed " << settings->seed << ", " << settings->fps
        << " frames a second; play started after " << warmUpFrames << " frames of warm-up\n";
  }

  // Rounded to whole frames: 180 s at 60 a second is 10800. A time shorter than half a frame gives
  // 0, and the loop below does not run.
  const long long frames = std::llround(settings->seconds * settings->fps);
  const long long reportEvery = std::llround(kReportEverySeconds * settings->fps);
  // Without --input an empty script is played, so the loop needs no special case.
  InputScriptPlayer input(settings->input.value_or(InputScript{}));
  std::optional<double> endedAt;
  double played = 0;
  Json happiness = Json::array();
  for (long long i = 1; i <= frames; ++i) {
    // Counting from 1 makes this the time at the end of the frame: frame 90 at 60 a second is 1.5
    // s. Dividing the frame number avoids the error that adding up frame lengths would build up.
    const double levelTime = static_cast<double>(i) / settings->fps;
    // Touches are fed before the step so that the frame being advanced can react to them.
    if (!input.feed(engine, levelTime, problem)) {
      err << "jamless play: --input " << *options.value(kInput.name) << " " << problem << '\n';
      return 1;
    }
    step();
    played = levelTime;
    // One sample for each full second played; a run shorter than a second leaves the list empty.
    if (i % settings->fps == 0) happiness.push_back(happinessNow(session));
    if (!json && i % reportEvery == 0) out << countsLine(levelTime, tally) << '\n';
    // Set once, at the end of the frame in which the level was won or lost. The string_view
    // compares the text; comparing the pointers would depend on where the literals are stored.
    if (!endedAt && std::string_view(tally.outcome) != "none") endedAt = levelTime;
    // The script player is passed along because play goes on after the end of the level until the
    // last touch is done.
    if (replay::PlayIsOver(session, endedAt.has_value(), input)) break;
  }
  const int money = engine.preferences().getInt(Wallet::kMoneyKey, 0);

  const std::string hash = replay::StateHash(engine);
  if (json) {
    // "seconds" is the time asked for, which can be longer than the time played when the level
    // ends early; "endedAt" is null if it was neither won nor lost. The happiness and events lists
    // are moved from, so they must not be used after this.
    Json summary = {{"level", level},
                    {"template", levelName},
                    {"seed", settings->seed},
                    {"seconds", settings->seconds},
                    {"fps", settings->fps},
                    {"warmUpFrames", warmUpFrames},
                    {"playerState", tally.playerState},
                    {"outcome", tally.outcome},
                    {"endedAt", endedAt ? Json(*endedAt) : Json()},
                    {"happiness", std::move(happiness)},
                    {"money", money},
                    {"spawned", tally.spawned},
                    {"arrived", tally.arrived},
                    {"accidents", tally.accidents},
                    {"breakdowns", tally.breakdowns},
                    {"highestRed", tally.highestAngry},
                    {"TOTALCARCOUNT", tally.onMap},
                    {"REDCARCOUNT", tally.angry},
                    {"routes", routesPerSpawner(session.routes)},
                    {"spawners", spawnersPlayed(engine, tally)},
                    {"playerRoads", playerRoadsBuilt(tally)},
                    {"drawsLeft", drawsLeft(session)},
                    {"sites", buildSites(engine)},
                    {"allowances", allowancesLeft(session)},
                    {"speedUp", speedUpBought(tally)},
                    {"theme", themeInForce(engine)},
                    {"tutorial", tutorialOf(engine)},
                    {"faults", tally.faults},
                    {"events", std::move(events)},
                    {"stateHash", hash}};
    // Invalid UTF-8 in a name is written as the replacement character; by default dump would throw
    // and the whole report would be lost.
    out << summary.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
    return 0;
  }
  out << "summary: " << played << " s played, player state " << tally.playerState << "; spawned " << tally.spawned
      << ", arrived " << tally.arrived << ", accidents " << tally.accidents << ", breakdowns " << tally.breakdowns
      << ", highest red " << tally.highestAngry << "; TOTALCARCOUNT " << tally.onMap << ", REDCARCOUNT " << tally.angry
      << '\n';
  out << "outcome: " << tally.outcome;
  if (endedAt) out << " at " << *endedAt << " s";
  // Prints "null" when no full second was played, as back() must not be called on an empty array.
  out << "; happiness " << (happiness.empty() ? Json() : happiness.back()).dump() << ", money " << money << '\n';
  out << "routes:";
  const Json routes = routesPerSpawner(session.routes);
  for (const auto& [from, targets] : routes.items()) {
    out << ' ' << from << " →";
    for (const auto& [to, count] : targets.items()) out << ' ' << to << ' ' << count.get<int>();
    out << ';';
  }
  // Counts publisher events alone, so it can be smaller than the JSON "events" list, which also
  // holds sounds and vibrations.
  out << "\nevents: " << PublisherEvents::Of(engine).events().size() << "\nstate hash: " << hash << '\n';
  return 0;
}

}  // namespace

// Ties the name, help texts, accepted flags and `run` together. The defaults quoted in the help
// (180 s, 60 frames, 1080x1920, complete) repeat those in Settings and have to be changed along
// with them.
const Command playCommand{
    "play",
    "[--level N | --template LNAME] [--seed S] [--seconds T] [--fps F] [--input FILE] [--screen WxH] [--data-dir DIR] "
    "[--remote-config FILE] [--ads complete|skip|fail|none] [--json]",
    "play a level headless: the stored level (or level N, or template LNAME), T simulated seconds (180) at F frames "
    "a second (60), tapping to play once the warm-up allows, then the timed touches of FILE on a WxH screen "
    "(1080x1920); a line every 10 s and a summary, or one JSON object. Play stops when the level is won or lost "
    "(after the last touch of FILE and the ad it showed). --remote-config FILE replaces the stored remote settings; "
    "--ads says how rewarded ads end (complete). "
    "Without --data-dir it plays on an in-memory copy of the stored progress and remote configuration and changes "
    "no file; with it, a won level is stored there",
    kFlags, run};

}  // namespace jamless::cli
