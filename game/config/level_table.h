#pragma once

#include <array>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace jamless {

// One row of the level table: the tunable numbers of one level template. Member names are the JSON keys.
// A text member is empty (nullopt) when its key is missing from the row, which is not the same as "".
struct LevelInfo {
  std::optional<std::string> LevelName;
  float Roads = 0;
  float Lights = 0;
  float Crosswalks = 0;
  float InitialTimeScale = 0;
  float SpawnerCounts = 0;
  float Junction3Min = 0;
  float Junction3Max = 0;
  float Junction4Min = 0;
  float Junction4Max = 0;

  std::optional<std::string> J1, J2, J3, J4, J5, J6;

  std::optional<std::string> SpawnerA_Pattern;
  float SpawnerA_LoopDelayMin = 0, SpawnerA_LoopDelayMax = 0, SpawnerA_SpawnDistanceMin = 0,
        SpawnerA_SpawnDistanceMax = 0;
  std::optional<std::string> SpawnerB_Pattern;
  float SpawnerB_LoopDelayMin = 0, SpawnerB_LoopDelayMax = 0, SpawnerB_SpawnDistanceMin = 0,
        SpawnerB_SpawnDistanceMax = 0;
  std::optional<std::string> SpawnerC_Pattern;
  float SpawnerC_LoopDelayMin = 0, SpawnerC_LoopDelayMax = 0, SpawnerC_SpawnDistanceMin = 0,
        SpawnerC_SpawnDistanceMax = 0;
  std::optional<std::string> SpawnerD_Pattern;
  float SpawnerD_LoopDelayMin = 0, SpawnerD_LoopDelayMax = 0, SpawnerD_SpawnDistanceMin = 0,
        SpawnerD_SpawnDistanceMax = 0;
  std::optional<std::string> SpawnerF_Pattern;
  float SpawnerF_LoopDelayMin = 0, SpawnerF_LoopDelayMax = 0, SpawnerF_SpawnDistanceMin = 0,
        SpawnerF_SpawnDistanceMax = 0;
  std::optional<std::string> SpawnerG_Pattern;
  float SpawnerG_LoopDelayMin = 0, SpawnerG_LoopDelayMax = 0, SpawnerG_SpawnDistanceMin = 0,
        SpawnerG_SpawnDistanceMax = 0;
  std::optional<std::string> SpawnerH_Pattern;
  float SpawnerH_LoopDelayMin = 0, SpawnerH_LoopDelayMax = 0, SpawnerH_SpawnDistanceMin = 0,
        SpawnerH_SpawnDistanceMax = 0;
  std::optional<std::string> SpawnerI_Pattern;
  float SpawnerI_LoopDelayMin = 0, SpawnerI_LoopDelayMax = 0, SpawnerI_SpawnDistanceMin = 0,
        SpawnerI_SpawnDistanceMax = 0;
  std::optional<std::string> SpawnerJ_Pattern;
  float SpawnerJ_LoopDelayMin = 0, SpawnerJ_LoopDelayMax = 0, SpawnerJ_SpawnDistanceMin = 0,
        SpawnerJ_SpawnDistanceMax = 0;

  bool operator==(const LevelInfo&) const = default;
};

using LevelText = std::optional<std::string> LevelInfo::*;
using LevelNumber = float LevelInfo::*;

// The five members of one spawner letter, for code that applies a row spawner by spawner.
struct SpawnerMembers {
  char letter;
  LevelText Pattern;
  LevelNumber LoopDelayMin, LoopDelayMax, SpawnDistanceMin, SpawnDistanceMax;
};

// The spawner letters in record order; the table has no spawner E (E is a destination only).
inline constexpr std::array<SpawnerMembers, 9> kSpawnerMembers = {{
    {'A', &LevelInfo::SpawnerA_Pattern, &LevelInfo::SpawnerA_LoopDelayMin, &LevelInfo::SpawnerA_LoopDelayMax,
     &LevelInfo::SpawnerA_SpawnDistanceMin, &LevelInfo::SpawnerA_SpawnDistanceMax},
    {'B', &LevelInfo::SpawnerB_Pattern, &LevelInfo::SpawnerB_LoopDelayMin, &LevelInfo::SpawnerB_LoopDelayMax,
     &LevelInfo::SpawnerB_SpawnDistanceMin, &LevelInfo::SpawnerB_SpawnDistanceMax},
    {'C', &LevelInfo::SpawnerC_Pattern, &LevelInfo::SpawnerC_LoopDelayMin, &LevelInfo::SpawnerC_LoopDelayMax,
     &LevelInfo::SpawnerC_SpawnDistanceMin, &LevelInfo::SpawnerC_SpawnDistanceMax},
    {'D', &LevelInfo::SpawnerD_Pattern, &LevelInfo::SpawnerD_LoopDelayMin, &LevelInfo::SpawnerD_LoopDelayMax,
     &LevelInfo::SpawnerD_SpawnDistanceMin, &LevelInfo::SpawnerD_SpawnDistanceMax},
    {'F', &LevelInfo::SpawnerF_Pattern, &LevelInfo::SpawnerF_LoopDelayMin, &LevelInfo::SpawnerF_LoopDelayMax,
     &LevelInfo::SpawnerF_SpawnDistanceMin, &LevelInfo::SpawnerF_SpawnDistanceMax},
    {'G', &LevelInfo::SpawnerG_Pattern, &LevelInfo::SpawnerG_LoopDelayMin, &LevelInfo::SpawnerG_LoopDelayMax,
     &LevelInfo::SpawnerG_SpawnDistanceMin, &LevelInfo::SpawnerG_SpawnDistanceMax},
    {'H', &LevelInfo::SpawnerH_Pattern, &LevelInfo::SpawnerH_LoopDelayMin, &LevelInfo::SpawnerH_LoopDelayMax,
     &LevelInfo::SpawnerH_SpawnDistanceMin, &LevelInfo::SpawnerH_SpawnDistanceMax},
    {'I', &LevelInfo::SpawnerI_Pattern, &LevelInfo::SpawnerI_LoopDelayMin, &LevelInfo::SpawnerI_LoopDelayMax,
     &LevelInfo::SpawnerI_SpawnDistanceMin, &LevelInfo::SpawnerI_SpawnDistanceMax},
    {'J', &LevelInfo::SpawnerJ_Pattern, &LevelInfo::SpawnerJ_LoopDelayMin, &LevelInfo::SpawnerJ_LoopDelayMax,
     &LevelInfo::SpawnerJ_SpawnDistanceMin, &LevelInfo::SpawnerJ_SpawnDistanceMax},
}};

// The junction patterns "J1" … "J6" in record order.
inline constexpr std::array<std::pair<std::string_view, LevelText>, 6> kJunctionMembers = {{
    {"J1", &LevelInfo::J1},
    {"J2", &LevelInfo::J2},
    {"J3", &LevelInfo::J3},
    {"J4", &LevelInfo::J4},
    {"J5", &LevelInfo::J5},
    {"J6", &LevelInfo::J6},
}};

// The level table's rows by row number, in the order in which they stand in the text.
using LevelTable = std::vector<std::pair<int, LevelInfo>>;

// Reads a level table text: one JSON object whose member names are decimal 32-bit row numbers and whose values are
// row objects. Numbers read into number members with or without a fraction; a text member also takes a number, as
// its decimal text; a missing key keeps the member's default and unknown keys are ignored. Anything else (not an
// object, an empty table, a row name that is not a number, a value of the wrong type, a number beyond the float
// range, or a count or spawn distance beyond ±2147483520, which the level start truncates to int) gives nullopt
// and, when `problem` is given, a sentence naming the row and key at fault.
std::optional<LevelTable> GetJsonLevelArray(std::string_view json, std::string* problem = nullptr);

// The row as its JSON object, members in record order; a missing text member is null.
nlohmann::ordered_json LevelInfoToJson(const LevelInfo& row);

// The pieces of a spawn or junction pattern: split at every "/", empty pieces included ("" gives one empty piece).
std::vector<std::string> SplitPattern(std::string_view pattern);

// A float as a JSON number that reads as written: 1.15f as 1.15 (not 1.149999976158142), 2.0f as 2.
nlohmann::ordered_json FloatToJson(float value);

// Row lookup by template name: a row matches when its trimmed LevelName equals the trimmed name (case-sensitive).
bool HasLevelRow(const std::vector<LevelInfo>& rows, std::string_view levelName);
// The index of the last matching row; 0 when none matches.
int LevelRowIndex(const std::vector<LevelInfo>& rows, std::string_view levelName);

// The shared per-level asset: build allowances (overwritten from the level's row) and camera limits.
struct LevelData {
  int roadDrawCount = 1;
  int trafficLightCount = 1;
  int crossWalkCount = 0;
  bool isZoomActivate = false;
  bool isCameraMovementActivate = false;
  float min_height = 200;
  glm::vec2 min_x_range{50, 400};
  glm::vec2 min_z_range{0, 600};
  float max_height = 500;
  glm::vec2 max_x_range{200, 400};
  glm::vec2 max_z_range{50, 500};
  float happinessStartDelaySeconds = 5;
  glm::vec3 Offset{0, 0, 0};
  glm::quat OffSetRotation{1, 0, 0, 0};
};

}  // namespace jamless
