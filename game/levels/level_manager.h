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
#include "game/frame/generic_variable.h"
#include "game/levels/level_table.h"

namespace jamless {

// One entry of the level manager's catalogue. The data asset and the template belong to the process.
struct LevelPatternData {
  LevelData* levelScriptable = nullptr;
  const engine::Template* levelPrefab = nullptr;
  std::string levelName;
};

// The playable list index of a 1-based level number over a list of `count` levels: levels 1 … count play the list
// in order, later ones go round again from index 10. Nullopt for an empty list or a level below 1.
std::optional<int> LevelIndexFor(int startLevel, int count);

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
class LevelManager : public engine::ComponentOf<LevelManager> {
 public:
  static constexpr float kBannerPanelHeight = 371;
  static constexpr float kPanelHeight = 190;
  // Without a row the warm-up still runs, this long.
  static constexpr float kTemplateWarmUpSeconds = 1;

  static inline engine::Ref<LevelManager> Instance;

  engine::Ref<engine::Transform> Levels;
  std::vector<LevelPatternData> defaultallLevels;
  std::vector<LevelPatternData> allLevels;
  int startLevel = 1;
  int currentLevel = 1;
  GenericReference<int> _startLevel;
  GenericReference<int> _currentLevel;
  engine::Ref<engine::GameObject> tutorialBg;
  engine::Ref<engine::Transform> tutorialContent;
  bool IsHasRemoteLevelSettings = false;
  engine::Ref<engine::RectTransform> bottomPanel;
  engine::Ref<engine::GameObject> _OpenPanel;
  engine::Ref<engine::GameObject> _HidePanel;
  engine::Ref<engine::Image> _Panel;
  engine::Ref<engine::GameObject> _ScroolView;

  // The level's objects must exist before the building tool fills its catalogues from the scene.
  int executionOrder() const override;
  void onCreate() override;
  bool receive(std::string_view message) override;

  void SetLevelData();
  void SetLevel(const std::string& levelName);
  void ActivateLevel(int levelNumber);
  bool isHasRemoteLevel(std::string_view level) const;
  int GetRemoteLevelIndex(std::string_view level) const;
  void SetRemoteLevelSettings(int remoteLevelIndex, LevelData& ld);
  void TrackLevelMilestones(int levelNo);

  // Called by the building tool when it starts: the current level's data for the tool, and what its camera
  // controller takes.
  struct LevelHandOver {
    LevelData* selectedLevel = nullptr;
    CameraHandOver camera;
  };
  LevelHandOver SetRuntimeRoadManagerScriptable() const;

  void OpenPanel();
  void HidePanel();

 private:
  void PlaceBottomPanel();
  void StartWarmUp(float totalTime);
};

}  // namespace jamless
