#pragma once
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/config/level_table.h"
#include "game/session/shared_variable.h"

namespace jamless {

class RemoteConfigManager;

// One entry of the level manager's catalogue. The data asset and the template belong to the process.
struct LevelEntry {
  LevelData* data = nullptr;
  const engine::Template* prefab = nullptr;
  std::string levelName;
};

// The playable list index of a 1-based level number over a list of `count` levels: levels 1 … count play the list
// in order, later ones go round again from index 10. Nullopt for an empty list or a level below 1.
std::optional<int> LevelIndexFor(int levelNumber, int count);

// The attribution token of the milestone level `levelNo` (10, 20, … 50); none for other levels.
std::optional<std::string_view> MilestoneToken(int levelNo);

// What a level hands the camera controller when the building tool starts: the limits at the near and at the far end
// of the zoom, and which controls are on.
struct CameraHandOver {
  float minHeight = 0;
  glm::vec2 minXRange{0}, minZRange{0};
  float maxHeight = 0;
  glm::vec2 maxXRange{0}, maxZRange{0};
  bool enabled = false;
  bool isMovementActivated = false;
  bool isZoomInActivated = false;
};

// Picks the level from the stored level number, instantiates its template and writes its table row into the
// template's junctions and spawners and into the level's shared data.
// Registers itself on the game session when created.
class LevelManager : public engine::ComponentOf<LevelManager> {
 public:
  // The build bar rests on the screen's bottom, or on the ad banner while one shows.
  static constexpr float kBannerHeight = 181;
  // Without a row the warm-up still runs, this long.
  static constexpr float kTemplateWarmUpSeconds = 1;

  engine::Ref<engine::Transform> levelParent;
  std::vector<LevelEntry> catalogue;
  std::vector<LevelEntry> playableLevels;
  int levelNumber = 1;
  int levelIndex = 1;
  SharedValue<int> sharedLevelNumber;
  SharedValue<int> sharedLevelIndex;
  bool hasTableRow = false;
  engine::Ref<engine::RectTransform> bottomPanel;
  engine::Ref<engine::GameObject> openPanelButton;
  engine::Ref<engine::GameObject> hidePanelButton;
  engine::Ref<engine::Image> buildPanel;
  engine::Ref<engine::GameObject> buildScrollView;

  // The level's objects must exist before the building tool fills its catalogues from the scene.
  int executionOrder() const override;
  void onCreate() override;
  bool receive(std::string_view message) override;

  void BuildPlayableList();
  void AddPlayable(const std::string& levelName);
  void ActivateLevel(int index);
  bool HasTableRow(std::string_view level) const;
  int TableRowIndex(std::string_view level) const;
  void ApplyTableRow(int rowIndex, LevelData& ld);
  void TrackLevelMilestones(int levelNo);

  // Called by the building tool when it starts: the current level's data for the tool, and what its camera
  // controller takes.
  struct LevelHandOver {
    LevelData* selectedLevel = nullptr;
    CameraHandOver camera;
  };
  LevelHandOver HandOverToBuildingTool() const;

  void OpenPanel();
  void HidePanel();

 private:
  // The game session's; the level start ends at once without one.
  RemoteConfigManager* Configuration() const;
  const std::vector<LevelInfo>& Rows() const;
  void PlaceBottomPanel();
  void StartWarmUp(float totalTime);
};

}  // namespace jamless
