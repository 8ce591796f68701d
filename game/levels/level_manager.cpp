/*
 * Starts a level when the scene is created: the configured order is resolved against the
 * catalogue, the stored level number is turned into an index of that list, and the template at the
 * index is instantiated. If the configuration carries a row for the level and remote settings are
 * on, the row then overwrites the level's data, junctions and spawners; otherwise only a fixed
 * warm-up starts. The order matters, because a row can only reach objects that already stand in
 * the scene, and the tools read the level's data after the row has changed it. The level's number
 * and index are published last through shared values, and the later hand-over to the building tool
 * reads the index from there.
 */
#include "game/levels/level_manager.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/core/engine.h"
#include "engine/services/log.h"
#include "game/building/build_menu.h"
#include "game/building/road_drawing_tool.h"
#include "game/junctions/junction.h"
#include "game/config/remote_config_manager.h"
#include "game/config/save_load.h"
#include "game/roads/spawn_point_name.h"
#include "game/roads/start_order.h"
#include "game/services/publisher_sdks.h"
#include "game/session/game_session.h"
#include "game/traffic/initial_traffic_creator.h"
#include "game/traffic/spawn_point_controller.h"

namespace jamless {

namespace {

constexpr int kFrameRate = 60;
// After the last level of the list the numbering goes round again from this index.
constexpr int kRepeatFrom = 10;

constexpr std::array<std::pair<int, std::string_view>, 5> kMilestones = {{
    {10, "h2ga9e"},
    {20, "mnvsel"},
    {30, "r8tk2y"},
    {40, "qpwtar"},
    {50, "4w3n5j"},
}};

// Returns a view into the caller's text, so the result lives no longer than that text.
std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kBlank = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(kBlank);
  // Blank text has to leave here: substr throws when its start is npos.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

// Skipping an unset reference lets the panel methods run with buttons or views left unassigned.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (object) object->setActive(active);
}

// The release interval is overwritten for every junction, chosen by its type, while the gate
// pattern changes only for a junction whose trimmed name is in kJunctionMembers and whose member
// the row fills.
void ApplyJunctionRow(Junction& junction, const LevelInfo& row) {
  if (junction.junctionType == Junction::JunctionType::threeJunction) {
    junction.releaseIntervalMin = row.Junction3Min;
    junction.releaseIntervalMax = row.Junction3Max;
  } else {
    junction.releaseIntervalMin = row.Junction4Min;
    junction.releaseIntervalMax = row.Junction4Max;
  }
  const std::string_view name = Trimmed(junction.name);
  for (const auto& [junctionName, member] : kJunctionMembers) {
    // A row without the member says nothing about this junction's pattern.
    if (name == junctionName && row.*member) junction.gatePattern = SplitPattern(*(row.*member));
  }
}

// Dereferences the row's pattern without a test, so the caller must first make sure that the row
// has one. The spacings lose their fraction: 20.9 becomes 20.
void ApplySpawnerRow(SpawnPointController& spawner, const SpawnerMembers& members, const LevelInfo& row) {
  spawner.pattern = SplitPattern(*(row.*members.Pattern));
  spawner.loopDelayMinSeconds = row.*members.LoopDelayMin;
  spawner.loopDelayMaxSeconds = row.*members.LoopDelayMax;
  spawner.spacingMin = static_cast<int>(row.*members.SpawnDistanceMin);
  spawner.spacingMax = static_cast<int>(row.*members.SpawnDistanceMax);
}

}  // namespace

std::optional<int> LevelIndexFor(int levelNumber, int count) {
  if (count <= 0 || levelNumber < 1) return std::nullopt;
  // In 64 bits: near the top of the int range the sum overflows.
  const long long level = levelNumber;
  // With 38 levels, level 39 gives (39 + 9) % 38 = 10 and level 66 gives 37. Level 67 gives 76 %
  // 38 = 0, so only the first repeat round leaves out the opening ten; later rounds run through
  // the whole list.
  return static_cast<int>(level > count ? (level + kRepeatFrom - 1) % count : (level - 1) % count);
}

std::optional<std::string_view> MilestoneToken(int levelNo) {
  for (const auto& [level, token] : kMilestones)
    if (level == levelNo) return token;
  return std::nullopt;
}

int LevelManager::executionOrder() const { return start_order::kPointCatalogues - 100; }

void LevelManager::onCreate() {
  engine::Log& log = engine()->log();
  // This test comes first because the helpers below, such as PlaceBottomPanel and
  // BuildPlayableList, use the configuration without checking it. On this exit the manager is not
  // registered on the session either.
  RemoteConfigManager* config = Configuration();
  if (!config) {
    log.line("No configuration; the level manager cannot start a level.");
    return;
  }
  config->RefreshLevelsInformation(log);
  // ActivateLevel only ever sets this flag to true, so it is cleared here.
  hasTableRow = false;
  GameSession::Of(*engine()).levelManager = this;
  // The engine leaves vertical synchronisation to the host; the frame rate is only a wish.
  engine()->time().setTargetFrameRate(kFrameRate);
  PlaceBottomPanel();

  BuildPlayableList();
  if (playableLevels.empty()) {
    log.line("The level order \"" + config->RemoteLevelPattern +
             "\" names no level template; playing the built-in order.");
    // The default order replaces the remote one in the configuration itself, so whoever reads
    // RemoteLevelPattern afterwards sees the order that is really played.
    config->RemoteLevelPattern = config->DefaultLevelPattern;
    BuildPlayableList();
  }

  levelNumber = SaveLoad::Fetch(SaveKeys::_level);
  if (PlayableLevel(levelNumber) != levelNumber) {
    log.line("The stored level " + std::to_string(levelNumber) + " has no level to play; level " +
             std::to_string(PlayableLevel(levelNumber)) + " plays instead.");
    levelNumber = PlayableLevel(levelNumber);
  }
  // An empty list, when even the built-in order names no template of the catalogue, gives no
  // index; nothing is instantiated or published then.
  const std::optional<int> index = LevelIndexFor(levelNumber, static_cast<int>(playableLevels.size()));
  if (!index) {
    log.line("No level template to play.");
    return;
  }
  levelIndex = *index;
  // Has to run before the tools get the level below: it may write the row's road, light and
  // crosswalk counts into the same LevelData.
  ActivateLevel(levelIndex);
  const LevelData& level = *playableLevels[static_cast<std::size_t>(levelIndex)].data;
  for (RoadDrawingTool* tool : engine()->findAll<RoadDrawingTool>()) tool->setLevel(level, levelNumber);
  for (BuildMenu* menu : engine()->findAll<BuildMenu>()) menu->setLevel(level, levelNumber);
  sharedLevelNumber.SetValue(levelNumber);
  sharedLevelIndex.SetValue(levelIndex);
  // Goes by the level number and not the list index, so a repeated template does not send its
  // token again under a higher number.
  TrackLevelMilestones(levelNumber);
}

// Moves the panel in height only; x and z stay as placed. Just the value 1 counts as a showing
// banner, so 2 puts the panel at 0.
void LevelManager::PlaceBottomPanel() {
  if (!bottomPanel) return;
  engine::Transform& panel = bottomPanel->transform();
  glm::vec3 position = panel.position();
  position.y = Configuration()->BannerActive == 1 ? kBannerHeight : 0;
  panel.setPosition(position);
}

void LevelManager::BuildPlayableList() {
  playableLevels.clear();
  std::vector<std::string> unknown;
  // A name that occurs twice in the order is added twice, so the same template can hold several
  // places in the list.
  for (const std::string& name : SplitPattern(Configuration()->RemoteLevelPattern)) {
    const std::size_t before = playableLevels.size();
    AddPlayable(name);
    // AddPlayable reports nothing, so an unchanged list size is the sign that the name has no
    // catalogue entry.
    if (playableLevels.size() == before) unknown.push_back(name);
  }
  if (unknown.empty()) return;
  // One line however long the order: a few names are enough to find the typo.
  constexpr std::size_t kShown = 5;
  std::string names;
  for (std::size_t i = 0; i < std::min(unknown.size(), kShown); ++i) names += (i ? ", \"" : "\"") + unknown[i] + "\"";
  if (unknown.size() > kShown) names += ", ...";
  engine()->log().line("The level order names " + std::to_string(unknown.size()) +
                       " level(s) without a template, which are skipped: " + names);
}

void LevelManager::AddPlayable(const std::string& levelName) {
  const auto found = std::find_if(catalogue.begin(), catalogue.end(),
                                  [&](const LevelEntry& entry) { return entry.levelName == levelName; });
  if (found != catalogue.end()) playableLevels.push_back(*found);
}

// Expects an index inside playableLevels and does not check it; onCreate takes it from
// LevelIndexFor with the list's own size.
void LevelManager::ActivateLevel(int index) {
  const LevelEntry& entry = playableLevels[static_cast<std::size_t>(index)];
  LevelData& ld = *entry.data;
  // Records that a row exists even when the remote settings are off and the row stays unused.
  if (HasTableRow(entry.levelName)) hasTableRow = true;
  // The template must be in the scene before ApplyTableRow, which looks up junctions and spawn
  // points through the engine.
  engine()->instantiate(entry.prefab->root(), ld.Offset, ld.OffSetRotation, levelParent.get());
  if (!hasTableRow || Configuration()->isRemoteLevelSettingsActive != 1) {
    StartWarmUp(kTemplateWarmUpSeconds);
    return;
  }
  ApplyTableRow(TableRowIndex(entry.levelName), ld);
}

RemoteConfigManager* LevelManager::Configuration() const { return GameSession::Of(*engine()).configuration.get(); }

const std::vector<LevelInfo>& LevelManager::Rows() const { return Configuration()->LevelsInformation; }

bool LevelManager::HasTableRow(std::string_view level) const { return HasLevelRow(Rows(), level); }

int LevelManager::TableRowIndex(std::string_view level) const { return LevelRowIndex(Rows(), level); }

// Needs the index of an existing row, which ActivateLevel ensures through HasTableRow. `ld` is the
// catalogue's own data and not a copy, so the counts written here remain after this level start.
void LevelManager::ApplyTableRow(int rowIndex, LevelData& ld) {
  const LevelInfo& row = Rows()[static_cast<std::size_t>(rowIndex)];
  // The row's InitialTimeScale serves as the warm-up's length: 2.5 is passed on as the total time.
  StartWarmUp(row.InitialTimeScale);
  // The casts cut off fractions, so 2.9 roads become 2.
  ld.roadDrawCount = static_cast<int>(row.Roads);
  ld.trafficLightCount = static_cast<int>(row.Lights);
  ld.crossWalkCount = static_cast<int>(row.Crosswalks);

  for (Junction* junction : engine()->findAll<Junction>()) ApplyJunctionRow(*junction, row);

  for (SpawnPointName* target : engine()->findAll<SpawnPointName>()) {
    const std::string_view name = Trimmed(target->letter);
    // Only a name of exactly one character after trimming can match, so a longer name beginning
    // with a known letter is left alone.
    const auto members = std::find_if(kSpawnerMembers.begin(), kSpawnerMembers.end(), [&](const SpawnerMembers& m) {
      return name.size() == 1 && name.front() == m.letter;
    });
    // A row without the pattern member does not cover this spawner: it keeps its template settings.
    if (members == kSpawnerMembers.end() || !(row.*members->Pattern)) continue;
    auto* spawner = target->gameObject().getComponent<SpawnPointController>();
    // A spawn point without a spawner costs only its own settings; the loop goes on with the
    // others.
    if (!spawner) {
      engine()->log().line("Spawn point " + std::string(name) + " has no spawner; its row was not applied.");
      continue;
    }
    ApplySpawnerRow(*spawner, *members, row);
  }
}

// Does nothing in a scene without an InitialTrafficCreator.
void LevelManager::StartWarmUp(float totalTime) {
  if (auto* creator = engine()->findFirst<InitialTrafficCreator>()) creator->startExecution(totalTime);
}

void LevelManager::TrackLevelMilestones(int levelNo) {
  if (const std::optional<std::string_view> token = MilestoneToken(levelNo))
    AttributionSdk::TrackEvent(*engine(), std::string(*token));
}

LevelManager::LevelHandOver LevelManager::HandOverToBuildingTool() const {
  // Reads the shared index that onCreate publishes. If it lies outside the list, as with an empty
  // list after a failed start, the result has a null selectedLevel and a disabled camera.
  const int index = sharedLevelIndex.Value();
  if (index < 0 || index >= static_cast<int>(playableLevels.size())) return {};
  LevelData& ld = *playableLevels[static_cast<std::size_t>(index)].data;
  // Hands out a pointer to the catalogue's data, so changes made through it are seen by everyone
  // who uses that entry.
  LevelHandOver handOver{&ld, {}};
  CameraHandOver& camera = handOver.camera;
  camera.minHeight = ld.min_height;
  camera.minXRange = ld.min_x_range;
  camera.minZRange = ld.min_z_range;
  camera.maxHeight = ld.max_height;
  camera.maxXRange = ld.max_x_range;
  camera.maxZRange = ld.max_z_range;
  camera.enabled = Configuration() && Configuration()->RemoteZoomEnabled == 1;
  // While zoom is off both switches keep their false defaults, whatever the level asks for; the
  // limits above are filled in either way.
  if (camera.enabled) {
    camera.isMovementActivated = ld.isCameraMovementActivate;
    camera.isZoomInActivated = ld.isZoomActivate;
  }
  return handOver;
}

// Returns whether the message was one of the two handled here.
bool LevelManager::receive(std::string_view message) {
  if (message == "OpenPanel") {
    OpenPanel();
  } else if (message == "HidePanel") {
    HidePanel();
  } else {
    return false;
  }
  return true;
}

// Exact counterpart of HidePanel: a part switched in one must be switched back in the other, or
// the two buttons and the panel fall out of step.
void LevelManager::OpenPanel() {
  SetActive(openPanelButton, false);
  SetActive(hidePanelButton, true);
  if (buildPanel) buildPanel->setEnabled(true);
  SetActive(buildScrollView, true);
}

void LevelManager::HidePanel() {
  SetActive(openPanelButton, true);
  SetActive(hidePanelButton, false);
  if (buildPanel) buildPanel->setEnabled(false);
  SetActive(buildScrollView, false);
}

}  // namespace jamless
