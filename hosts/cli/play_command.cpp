#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "engine/core/engine.h"
#include "engine/services/data_folder.h"
#include "engine/services/log.h"
#include "engine/services/sha256.h"
#include "engine/spline/spline_follower.h"
#include "engine/ui/widgets.h"
#include "game/frame/traffic_controller.h"
#include "game/levels/level_manager.h"
#include "game/levels/save_load.h"
#include "game/roads/car_spawner.h"
#include "game/roads/route_controller.h"
#include "game/roads/spawn_point_name.h"
#include "game/scenes/install_game.h"
#include "game/scenes/scenes.h"
#include "game/services/publisher_events.h"
#include "game/services/remote_config.h"
#include "game/traffic/car.h"
#include "game/traffic/initial_traffic_creator.h"
#include "game/traffic/spawn_point_controller.h"
#include "hosts/cli/commands.h"
#include "hosts/cli/host.h"

namespace jamless::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr Flag kLevel{"--level", "N"};
constexpr Flag kTemplate{"--template", "LNAME"};
constexpr Flag kSeed{"--seed", "S"};
constexpr Flag kSeconds{"--seconds", "T"};
constexpr Flag kFps{"--fps", "F"};
constexpr Flag kJson{"--json", ""};
constexpr std::array kFlags = {kLevel, kTemplate, kSeed, kSeconds, kFps, kDataDirFlag, kJson};

constexpr double kReportEverySeconds = 10;
// A main menu that has not let play start by then never will: no level was activated.
constexpr double kWarmUpLimitSeconds = 60;
// The files a run copies from the player's data folder when it works in memory.
constexpr std::array<std::string_view, 2> kCopiedFiles = {"SaveData.json", RemoteConfig::kFileName};

struct Settings {
  std::optional<int> level;
  std::optional<std::string> levelTemplate;
  std::uint64_t seed = 0;
  double seconds = 180;
  int fps = 60;
};

template <class Number>
std::optional<Number> parseNumber(const std::string& text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The settings, or a sentence saying which flag is wrong.
std::optional<Settings> readSettings(const Options& options, std::string& problem) {
  Settings settings;
  if (options.has(kLevel.name) && options.has(kTemplate.name)) {
    problem = "--level and --template exclude each other";
    return std::nullopt;
  }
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
  if (!check(
          kLevel, isInt, [](int n) { return n >= 1; }, "a whole number of at least 1"))
    return std::nullopt;
  if (!check(
          kFps, isInt, [](int n) { return n >= 1 && n <= 1000; }, "a whole number from 1 to 1000"))
    return std::nullopt;
  if (!check(
          kSeed, [](const std::string& t) { return parseNumber<std::uint64_t>(t); }, [](std::uint64_t) { return true; },
          "a whole number of at least 0"))
    return std::nullopt;
  if (!check(
          kSeconds, [](const std::string& t) { return parseNumber<double>(t); },
          [](double s) { return std::isfinite(s) && s > 0 && s <= 1e6; }, "a number of seconds above 0"))
    return std::nullopt;
  if (auto text = options.value(kLevel.name)) settings.level = parseNumber<int>(*text);
  if (auto text = options.value(kFps.name)) settings.fps = *parseNumber<int>(*text);
  if (auto text = options.value(kSeed.name)) settings.seed = *parseNumber<std::uint64_t>(*text);
  if (auto text = options.value(kSeconds.name)) settings.seconds = *parseNumber<double>(*text);
  settings.levelTemplate = options.value(kTemplate.name);
  return settings;
}

// What happened to the cars, counted as it happens.
struct Tally {
  int spawned = 0;
  int arrived = 0;
  int accidents = 0;
  int breakdowns = 0;
  int highestRed = 0;
  // Arrivals by spawner letter, then by the letter of the spawn point reached.
  std::map<std::string, std::map<std::string, int>> arrivedAt;
  // The first frame of the game scene at which each impossible state showed.
  std::map<std::string, long long> faults;
};

std::string letterOf(const CarSpawner* spawner) {
  const SpawnPointName* pair = spawner ? spawner->gameObject().getComponent<SpawnPointName>() : nullptr;
  return pair ? pair->letter : "?";
}

// Watches the cars after they have taken their step in a frame: a car that has left its spawner's list has ended
// there, at the kill volume (arrived), in an accident or by breaking down.
class CarWatcher : public engine::ComponentOf<CarWatcher> {
 public:
  explicit CarWatcher(Tally* tally = nullptr) : tally_(tally) {}
  int executionOrder() const override { return INT_MAX; }

  void onFrame() override {
    for (Car* car : engine()->findAll<Car>()) {
      if (seen_.insert(car->sequence()).second) ++tally_->spawned;
      if (ended_.contains(car->sequence()) || !car->spawner() || stillListed(*car)) continue;
      ended_.insert(car->sequence());
      if (car->phase() == Car::Phase::arrived) {
        ++tally_->arrived;
        const auto* reached =
            car->arrivalVolume() ? car->arrivalVolume()->gameObject().getComponentInParent<SpawnPointName>() : nullptr;
        ++tally_->arrivedAt[letterOf(car->spawner())][reached ? reached->letter : "?"];
      } else if (car->phase() == Car::Phase::crashed)
        ++tally_->accidents;
      else
        ++tally_->breakdowns;
    }
    if (TrafficController::instance)
      tally_->highestRed = std::max(tally_->highestRed, TrafficController::instance->REDCARCOUNT);
    checkFaults();
  }

 private:
  static bool stillListed(const Car& car) {
    const auto& cars = car.spawner()->cars;
    return std::any_of(cars.begin(), cars.end(), [&](const auto& listed) { return listed.get() == &car.transform(); });
  }

  void checkFaults() {
    ++frame_;
    const auto fault = [this](const char* what) { tally_->faults.emplace(what, frame_); };
    if (const TrafficController* traffic = TrafficController::instance) {
      if (traffic->TOTALCARCOUNT < 0) fault("TOTALCARCOUNT below 0");
      if (traffic->REDCARCOUNT < 0) fault("REDCARCOUNT below 0");
    }
    for (const Car* car : engine()->findAll<Car>()) {
      const glm::vec3 at = car->transform().position();
      if (std::isnan(at.x) || std::isnan(at.y) || std::isnan(at.z)) fault("a car position is not a number");
    }
  }

  Tally* tally_;
  long long frame_ = 0;
  std::set<std::uint64_t> seen_;
  std::set<std::uint64_t> ended_;
};

// Each spawner that sends cars: its pattern in force and where its cars arrived.
Json spawnersPlayed(const engine::Engine& engine, const Tally& tally) {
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

// Routes of the route table by start spawner, then by target spawner.
Json routesPerSpawner() {
  Json routes = Json::object();
  if (!RouteController::instance) return routes;
  for (const SpawnerRoutes& row : RouteController::instance->allRoutes) {
    Json& targets = routes[letterOf(row.origin)];
    if (targets.is_null()) targets = Json::object();
    for (const Route& route : row.routes) {
      Json& count = targets[letterOf(route.destination)];
      count = count.is_null() ? 1 : count.get<int>() + 1;
    }
  }
  return routes;
}

// A digest of every car's place and state in creation order, exact to the bit.
std::string stateHash(const engine::Engine& engine) {
  std::string state;
  const auto add = [&state](auto value) {
    char text[24];
    std::snprintf(text, sizeof text, "%llx ", static_cast<unsigned long long>(value));
    state += text;
  };
  for (const Car* car : engine.findAll<Car>()) {
    const glm::vec3 at = car->transform().position();
    for (int axis = 0; axis < 3; ++axis) add(std::bit_cast<std::uint32_t>(at[axis]));
    add(car->follower() ? std::bit_cast<std::uint64_t>(car->follower()->percent()) : 0);
    add(static_cast<int>(car->mood()));
    add(static_cast<int>(car->direction()));
    add(car->queuedAtGate());
    add(car->inJunctionBox());
    state += '\n';
  }
  return engine::sha256Hex(state);
}

// The data folder of the run: the one named, or an in-memory copy of the player's progress and remote
// configuration, so that a run without --data-dir leaves the player's files as they were.
bool prepareDataFolder(engine::Engine& engine, const Options& options, std::ostream& err) {
  if (options.has(kDataDirFlag.name)) return openDataFolder(engine, options, err);
  engine.log().setSink([&err](const std::string& line) { err << line << '\n'; });
  engine::Engine player;
  std::ostringstream ignored;  // no player folder to copy from is no fault: the run starts afresh
  if (!openDataFolder(player, options, ignored)) return true;
  for (std::string_view name : kCopiedFiles)
    if (const std::optional<std::string> text = player.dataFolder().read(name)) engine.dataFolder().write(name, *text);
  return true;
}

std::string countsLine(double time, const TrafficController* traffic, const Tally& tally) {
  char line[160];
  std::snprintf(line, sizeof line, "%6.0f s  cars %3d  red %3d  arrived %4d  accidents %3d  breakdowns %3d", time,
                traffic ? traffic->TOTALCARCOUNT : 0, traffic ? traffic->REDCARCOUNT : 0, tally.arrived,
                tally.accidents, tally.breakdowns);
  return line;
}

const char* stateName(const TrafficController* traffic) {
  if (!traffic) return "none";
  switch (traffic->playerState) {
    case TrafficController::PlayerState::main:
      return "main";
    case TrafficController::PlayerState::play:
      return "play";
    case TrafficController::PlayerState::fail:
      return "fail";
    case TrafficController::PlayerState::complete:
      return "complete";
  }
  return "none";
}

// Whether a tap now starts play at once: the warm-up behind the main menu has run its course.
bool warmUpOver(const engine::Engine& engine) {
  const auto* creator = engine.findFirst<InitialTrafficCreator>();
  return creator && creator->executionStarted && creator->realSecondsLimit - creator->realSecondsElapsed <= 0;
}

int run(const Options& options, std::ostream& out, std::ostream& err) {
  std::string problem;
  const std::optional<Settings> settings = readSettings(options, problem);
  if (!settings) return usageError(playCommand, problem, err);

  engine::Engine engine(settings->seed);
  if (!prepareDataFolder(engine, options, err)) return 1;
  PublisherEvents::Instance().clear();
  const std::unique_ptr<Game> game = InstallGame(engine, {settings->level, settings->levelTemplate});
  // Reports of later reads go to this engine's log, which ends with the run.
  struct ClearService {
    ~ClearService() { RemoteConfig::GetInstance().Clear(); }
  } clearService;
  if (settings->levelTemplate && !FindLevelTemplate(game->levels, *settings->levelTemplate))
    return usageError(playCommand, "no level template is named \"" + *settings->levelTemplate + "\"", err);

  const float frame = 1.0f / static_cast<float>(settings->fps);
  Tally tally;
  engine::Ref<CarWatcher> watcher;
  const auto step = [&] {
    engine.advance(frame);
    if (!watcher && engine.sceneName() == kGameSceneName)
      watcher = &engine.createObject("CarWatcher").addComponent<CarWatcher>(&tally);
  };

  const long long warmUpLimit = std::llround(kWarmUpLimitSeconds * settings->fps);
  long long warmUpFrames = 0;
  for (; !warmUpOver(engine); ++warmUpFrames) {
    if (warmUpFrames == warmUpLimit) {
      err << "jamless play: the main menu never let play start; no level was activated\n";
      return 1;
    }
    step();
  }
  engine::GameObject* tap = engine.find("TapToPlay");
  if (engine::Button* button = tap ? tap->getComponent<engine::Button>() : nullptr) button->click();

  const LevelManager* manager = LevelManager::Instance;
  const int level = manager ? manager->startLevel : 0;
  const std::string levelName =
      manager ? manager->allLevels[static_cast<std::size_t>(manager->currentLevel)].levelName : "";
  const bool json = options.has(kJson.name);
  if (!json) {
    out << "level " << level << " (" << levelName << "), seed " << settings->seed << ", " << settings->fps
        << " frames a second; play started after " << warmUpFrames << " frames of warm-up\n";
  }

  const long long frames = std::llround(settings->seconds * settings->fps);
  const long long reportEvery = std::llround(kReportEverySeconds * settings->fps);
  for (long long i = 1; i <= frames; ++i) {
    step();
    if (!json && i % reportEvery == 0)
      out << countsLine(static_cast<double>(i) / settings->fps, TrafficController::instance, tally) << '\n';
  }

  const TrafficController* traffic = TrafficController::instance;
  const int total = traffic ? traffic->TOTALCARCOUNT : 0;
  const int red = traffic ? traffic->REDCARCOUNT : 0;
  const std::string hash = stateHash(engine);
  if (json) {
    Json events = Json::array();
    for (const PublisherEvent& event : PublisherEvents::Instance().events())
      events.push_back(Json::parse(ToJsonLine(event)));
    Json summary = {{"level", level},
                    {"template", levelName},
                    {"seed", settings->seed},
                    {"seconds", settings->seconds},
                    {"fps", settings->fps},
                    {"warmUpFrames", warmUpFrames},
                    {"playerState", stateName(traffic)},
                    {"spawned", tally.spawned},
                    {"arrived", tally.arrived},
                    {"accidents", tally.accidents},
                    {"breakdowns", tally.breakdowns},
                    {"highestRed", tally.highestRed},
                    {"TOTALCARCOUNT", total},
                    {"REDCARCOUNT", red},
                    {"routes", routesPerSpawner()},
                    {"spawners", spawnersPlayed(engine, tally)},
                    {"faults", tally.faults},
                    {"events", std::move(events)},
                    {"stateHash", hash}};
    out << summary.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
    return 0;
  }
  out << "summary: " << settings->seconds << " s played, player state " << stateName(traffic) << "; spawned "
      << tally.spawned << ", arrived " << tally.arrived << ", accidents " << tally.accidents << ", breakdowns "
      << tally.breakdowns << ", highest red " << tally.highestRed << "; TOTALCARCOUNT " << total << ", REDCARCOUNT "
      << red << '\n';
  out << "routes:";
  const Json routes = routesPerSpawner();
  for (const auto& [from, targets] : routes.items()) {
    out << ' ' << from << " →";
    for (const auto& [to, count] : targets.items()) out << ' ' << to << ' ' << count.get<int>();
    out << ';';
  }
  out << "\nevents: " << PublisherEvents::Instance().events().size() << "\nstate hash: " << hash << '\n';
  return 0;
}

}  // namespace

const Command playCommand{
    "play", "[--level N | --template LNAME] [--seed S] [--seconds T] [--fps F] [--data-dir DIR] [--json]",
    "play a level headless: the stored level (or level N, or template LNAME), T simulated seconds (180) at F frames "
    "a second (60), tapping to play once the warm-up allows; a line every 10 s and a summary, or one JSON object. "
    "Without --data-dir it plays on an in-memory copy of the stored progress and remote configuration and changes "
    "no file; with it, a won level is stored there",
    kFlags, run};

}  // namespace jamless::cli
