#include "game/levels/level_manager.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/core/engine.h"
#include "engine/services/log.h"
#include "game/frame/game_manager.h"
#include "game/junctions/junction.h"
#include "game/levels/remote_config_manager.h"
#include "game/levels/save_load.h"
#include "game/roads/spawn_point_name.h"
#include "game/roads/start_order.h"
#include "game/services/publisher_sdks.h"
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

std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kBlank = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (object) object->setActive(active);
}

std::vector<LevelInfo>& Rows() { return GlobalVariables::RemoteConfig->LevelsInformation; }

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

void ApplySpawnerRow(SpawnPointController& spawner, const SpawnerMembers& members, const LevelInfo& row) {
  spawner.pattern = SplitPattern(*(row.*members.Pattern));
  spawner.loopDelayMinSeconds = row.*members.LoopDelayMin;
  spawner.loopDelayMaxSeconds = row.*members.LoopDelayMax;
  spawner.spacingMin = static_cast<int>(row.*members.SpawnDistanceMin);
  spawner.spacingMax = static_cast<int>(row.*members.SpawnDistanceMax);
}

}  // namespace

std::optional<int> LevelIndexFor(int startLevel, int count) {
  if (count <= 0) return std::nullopt;
  return startLevel > count ? (startLevel + kRepeatFrom - 1) % count : (startLevel - 1) % count;
}

std::optional<std::string_view> MilestoneToken(int levelNo) {
  for (const auto& [level, token] : kMilestones)
    if (level == levelNo) return token;
  return std::nullopt;
}

int LevelManager::executionOrder() const { return start_order::kPointCatalogues - 100; }

void LevelManager::onCreate() {
  engine::Log& log = engine()->log();
  if (!GlobalVariables::RemoteConfig) {
    log.line("No configuration; the level manager cannot start a level.");
    return;
  }
  GlobalVariables::RemoteConfig->RefreshLevelsInformation(log);
  IsHasRemoteLevelSettings = false;
  Instance = this;
  // The engine leaves vertical synchronisation to the host; the frame rate is only a wish.
  engine()->time().setTargetFrameRate(kFrameRate);
  PlaceBottomPanel();

  SetLevelData();
  if (allLevels.empty()) {
    log.line("The level order \"" + GlobalVariables::RemoteConfig->RemoteLevelPattern +
             "\" names no level template; playing the built-in order.");
    GlobalVariables::RemoteConfig->RemoteLevelPattern = GlobalVariables::RemoteConfig->DefaultLevelPattern;
    SetLevelData();
  }

  startLevel = SaveLoad::Fetch(SaveKeys::_level);
  if (startLevel < 1) {
    log.line("The stored level " + std::to_string(startLevel) + " has no level to play; level 1 plays instead.");
    startLevel = 1;
  }
  const std::optional<int> index = LevelIndexFor(startLevel, static_cast<int>(allLevels.size()));
  if (!index) {
    log.line("No level template to play.");
    return;
  }
  currentLevel = *index;
  ActivateLevel(currentLevel);
  GameManager::Instance().isPlaying = true;
  _startLevel.SetValue(startLevel);
  _currentLevel.SetValue(currentLevel);
  TrackLevelMilestones(startLevel);
}

void LevelManager::PlaceBottomPanel() {
  if (!bottomPanel) return;
  engine::Transform& panel = bottomPanel->transform();
  glm::vec3 position = panel.position();
  position.y = GlobalVariables::RemoteConfig->BannerActive == 1 ? kBannerPanelHeight : kPanelHeight;
  panel.setPosition(position);
}

void LevelManager::SetLevelData() {
  allLevels.clear();
  for (const std::string& name : SplitPattern(GlobalVariables::RemoteConfig->RemoteLevelPattern)) SetLevel(name);
}

void LevelManager::SetLevel(const std::string& levelName) {
  const auto found = std::find_if(defaultallLevels.begin(), defaultallLevels.end(),
                                  [&](const LevelPatternData& entry) { return entry.levelName == levelName; });
  if (found != defaultallLevels.end()) allLevels.push_back(*found);
}

void LevelManager::ActivateLevel(int levelNumber) {
  const LevelPatternData& entry = allLevels[static_cast<std::size_t>(levelNumber)];
  LevelData& ld = *entry.levelScriptable;
  if (isHasRemoteLevel(entry.levelName)) IsHasRemoteLevelSettings = true;
  engine()->instantiate(entry.levelPrefab->root(), ld.Offset, ld.OffSetRotation, Levels.get());
  if (!IsHasRemoteLevelSettings || GlobalVariables::RemoteConfig->isRemoteLevelSettingsActive != 1) {
    StartWarmUp(kTemplateWarmUpSeconds);
    return;
  }
  SetRemoteLevelSettings(GetRemoteLevelIndex(entry.levelName), ld);
}

bool LevelManager::isHasRemoteLevel(std::string_view level) const { return HasLevelRow(Rows(), level); }

int LevelManager::GetRemoteLevelIndex(std::string_view level) const { return LevelRowIndex(Rows(), level); }

void LevelManager::SetRemoteLevelSettings(int remoteLevelIndex, LevelData& ld) {
  const LevelInfo& row = Rows()[static_cast<std::size_t>(remoteLevelIndex)];
  StartWarmUp(row.InitialTimeScale);
  ld.roadDrawCount = static_cast<int>(row.Roads);
  ld.trafficLightCount = static_cast<int>(row.Lights);
  ld.crossWalkCount = static_cast<int>(row.Crosswalks);

  for (Junction* junction : engine()->findAll<Junction>()) ApplyJunctionRow(*junction, row);

  for (SpawnPointName* target : engine()->findAll<SpawnPointName>()) {
    const std::string_view name = Trimmed(target->letter);
    const auto members = std::find_if(kSpawnerMembers.begin(), kSpawnerMembers.end(), [&](const SpawnerMembers& m) {
      return name.size() == 1 && name.front() == m.letter;
    });
    // A row without the pattern member does not cover this spawner: it keeps its template settings.
    if (members == kSpawnerMembers.end() || !(row.*members->Pattern)) continue;
    auto* spawner = target->gameObject().getComponent<SpawnPointController>();
    if (!spawner) {
      engine()->log().line("Spawn point " + std::string(name) + " has no spawner; its row was not applied.");
      continue;
    }
    ApplySpawnerRow(*spawner, *members, row);
  }
}

void LevelManager::StartWarmUp(float totalTime) {
  if (auto* creator = engine()->findFirst<InitialTrafficCreator>()) creator->startExecution(totalTime);
}

void LevelManager::TrackLevelMilestones(int levelNo) {
  if (const std::optional<std::string_view> token = MilestoneToken(levelNo))
    AttributionSdk::TrackEvent(std::string(*token));
}

LevelManager::LevelHandOver LevelManager::SetRuntimeRoadManagerScriptable() const {
  const int index = _currentLevel.Value();
  if (index < 0 || index >= static_cast<int>(allLevels.size())) return {};
  LevelData& ld = *allLevels[static_cast<std::size_t>(index)].levelScriptable;
  LevelHandOver handOver{&ld, {}};
  CameraHandOver& camera = handOver.camera;
  camera.minHeight = ld.min_height;
  camera.minXRange = ld.min_x_range;
  camera.minZRange = ld.min_z_range;
  camera.maxHeight = ld.max_height;
  camera.maxXRange = ld.max_x_range;
  camera.maxZRange = ld.max_z_range;
  camera.enabled = GlobalVariables::RemoteConfig && GlobalVariables::RemoteConfig->RemoteZoomEnabled == 1;
  if (camera.enabled) {
    camera.isMovementActivated = ld.isCameraMovementActivate;
    camera.isZoomInActivated = ld.isZoomActivate;
  }
  return handOver;
}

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

void LevelManager::OpenPanel() {
  SetActive(_OpenPanel, false);
  SetActive(_HidePanel, true);
  if (_Panel) _Panel->setEnabled(true);
  SetActive(_ScroolView, true);
}

void LevelManager::HidePanel() {
  SetActive(_OpenPanel, true);
  SetActive(_HidePanel, false);
  if (_Panel) _Panel->setEnabled(false);
  SetActive(_ScroolView, false);
}

}  // namespace jamless
