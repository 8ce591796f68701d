#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "game/traffic/target_pair.h"

namespace jamless {

class CarSpawner;

// Decides when the next car of a spawn point starts and where it heads, by walking a spawn pattern such as
// "B20/B30/B15/end/C30/C25": a letter names the target, the number the spacing behind the previous car. Tokens
// before "end" run once, the rest repeat with a random pause between cycles.
class SpawnPointController : public engine::ComponentOf<SpawnPointController> {
 public:
  enum class SpawnStates : std::uint8_t { NONE = 0, WAITING_SPAWN_PERIOD = 1, WAITING_LOOP_DELAY = 2 };
  enum class SpawnWaitingTypes : std::uint8_t { PERIOD = 0, DISTANCE = 1 };

  std::vector<engine::Ref<TargetPair>> TargetPairs;
  std::map<std::string, engine::Ref<engine::Transform>> Targets;
  std::vector<std::string> TargetPattern;
  int _currentTargetPatternIndex = 0;
  float LoopDelayTimeMin = 0;
  float LoopDelayTimeMax = 0;
  float _loopDelayTime = 0;
  float _loopDelayTimeElapsed = 0;
  float _spawnPeriod = 0;
  float SpawnPeriodMin = 0;
  float SpawnPeriodMax = 0;
  float _spawnPeriodElapsed = 0;
  engine::Ref<CarSpawner> _carSpawner;
  int CarSpawnDistanceMin = 20;
  int CarSpawnDistanceMax = 50;
  int _carSpawnDistance = 0;
  bool _firstCarCreated = false;
  std::string _paternString;
  std::string _paternTarget;
  std::string _paternDistance;
  int _realPatternIndex = 0;
  SpawnStates SpawnState = SpawnStates::NONE;
  SpawnStates _prevSpawnState = SpawnStates::NONE;
  SpawnWaitingTypes SpawnWaitingType = SpawnWaitingTypes::DISTANCE;

  // Splits a pattern string at every "/", untrimmed; an empty string gives one empty token.
  static std::vector<std::string> SplitPattern(const std::string& pattern);

  void onStart() override;
  void onFrame() override;

 private:
  void WaitByDistance();
  void WaitByPeriod();
  void CreateFirstCar();
  bool isSpacingOpen() const;
  void SpawnNewCar(engine::Transform* target);
  void CheckPatternEnd();
  // The spacing a token asks for; a number <= 0 (or none) draws a random spacing when `randomWhenUnset`.
  int ReadSpacing(const std::string& token, bool randomWhenUnset);
  int RandomSpacing();
  engine::Transform* TargetOf(const std::string& key) const;
};

}  // namespace jamless
