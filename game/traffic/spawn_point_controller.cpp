#include "game/traffic/spawn_point_controller.h"

#include <algorithm>
#include <charconv>

#include "engine/core/engine.h"
#include "engine/services/random.h"
#include "game/traffic/car_spawner.h"

namespace jamless {

namespace {
constexpr const char* kEnd = "end";

// The decimal number after a token's letter; 0 when there is none or it is not a whole integer.
int TokenNumber(const std::string& token) {
  if (token.size() < 2) return 0;
  int number = 0;
  const char* first = token.data() + 1;
  const char* last = token.data() + token.size();
  auto [end, error] = std::from_chars(first, last, number);
  return (error == std::errc() && end == last) ? number : 0;
}
}  // namespace

std::vector<std::string> SpawnPointController::SplitPattern(const std::string& pattern) {
  std::vector<std::string> tokens;
  std::size_t from = 0;
  for (std::size_t slash; (slash = pattern.find('/', from)) != std::string::npos; from = slash + 1)
    tokens.push_back(pattern.substr(from, slash - from));
  tokens.push_back(pattern.substr(from));
  return tokens;
}

void SpawnPointController::onStart() {
  engine::Random& random = engine()->random();
  SpawnState = SpawnStates::WAITING_SPAWN_PERIOD;
  _spawnPeriod = random.range(SpawnPeriodMin, SpawnPeriodMax);
  _loopDelayTime = random.range(LoopDelayTimeMin, LoopDelayTimeMax);
  _currentTargetPatternIndex = 0;
  _carSpawner = gameObject().getComponent<CarSpawner>();
  _carSpawnDistance = RandomSpacing();
  for (const auto& pair : TargetPairs) {
    if (!pair) continue;
    // A repeated letter stops the catalogue there: later pairs stay unknown.
    if (!Targets.emplace(pair->TargetName, pair->TargetTransform).second) break;
  }
}

void SpawnPointController::onFrame() {
  if (!_carSpawner) return;
  _carSpawner->ForgetVanishedCars();
  switch (SpawnState) {
    case SpawnStates::WAITING_SPAWN_PERIOD:
      if (SpawnWaitingType == SpawnWaitingTypes::DISTANCE)
        WaitByDistance();
      else
        WaitByPeriod();
      break;
    case SpawnStates::WAITING_LOOP_DELAY:
      _loopDelayTimeElapsed += engine()->time().deltaTime();
      if (_loopDelayTimeElapsed >= _loopDelayTime) {
        _spawnPeriodElapsed = 0;
        _currentTargetPatternIndex = _realPatternIndex;
        _carSpawnDistance = RandomSpacing();
        SpawnState = SpawnStates::WAITING_SPAWN_PERIOD;
      }
      break;
    case SpawnStates::NONE:
      if (static_cast<int>(_carSpawner->cars.size()) < _carSpawner->maxCarCount) SpawnState = _prevSpawnState;
      break;
  }
}

void SpawnPointController::WaitByDistance() {
  if (_carSpawner->cars.empty()) return CreateFirstCar();
  if (!isSpacingOpen()) return;
  const int count = static_cast<int>(TargetPattern.size());
  // A loop start past the last token (a pattern ending in "end") has nothing to spawn.
  if (_currentTargetPatternIndex >= count) return CheckPatternEnd();

  _paternString = TargetPattern[_currentTargetPatternIndex];
  _paternTarget = _paternString.substr(0, 1);
  _paternDistance = _paternString.size() > 1 ? _paternString.substr(1) : std::string();
  if (engine::Transform* target = TargetOf(_paternTarget)) SpawnNewCar(target);

  ++_currentTargetPatternIndex;
  if (_currentTargetPatternIndex < count && TargetPattern[_currentTargetPatternIndex] == kEnd) {
    ++_currentTargetPatternIndex;
    _realPatternIndex = _currentTargetPatternIndex;
  }
  const std::string& next = TargetPattern[_currentTargetPatternIndex < count ? _currentTargetPatternIndex : 0];
  _carSpawnDistance = ReadSpacing(next, true);
  CheckPatternEnd();
}

void SpawnPointController::WaitByPeriod() {
  _spawnPeriodElapsed += engine()->time().deltaTime();
  if (_spawnPeriodElapsed < _spawnPeriod) return;
  if (_carSpawner->cars.empty()) return CreateFirstCar();
  if (!isSpacingOpen()) return;
  if (_currentTargetPatternIndex >= static_cast<int>(TargetPattern.size())) return CheckPatternEnd();

  _paternString = TargetPattern[_currentTargetPatternIndex];
  if (engine::Transform* target = TargetOf(_paternString)) SpawnNewCar(target);
  ++_currentTargetPatternIndex;
  _spawnPeriod = engine()->random().range(SpawnPeriodMin, SpawnPeriodMax);
  CheckPatternEnd();
}

void SpawnPointController::CreateFirstCar() {
  if (_firstCarCreated) return;
  _firstCarCreated = true;
  if (TargetPattern.empty()) return;
  engine::Transform* target = TargetOf(TargetPattern[_currentTargetPatternIndex].substr(0, 1));
  if (!target) return;
  SpawnNewCar(target);
  _currentTargetPatternIndex = (_currentTargetPatternIndex + 1) % static_cast<int>(TargetPattern.size());
  _carSpawnDistance = ReadSpacing(TargetPattern[_currentTargetPatternIndex], false);
  CheckPatternEnd();
}

bool SpawnPointController::isSpacingOpen() const {
  const auto& cars = _carSpawner->cars;
  if (cars.empty()) return true;
  return glm::distance(transform().position(), cars.back()->position()) >= static_cast<float>(_carSpawnDistance);
}

void SpawnPointController::SpawnNewCar(engine::Transform* target) {
  if (static_cast<int>(_carSpawner->cars.size()) < _carSpawner->maxCarCount) {
    _carSpawner->SpawnCar(target);
    return;
  }
  _prevSpawnState = SpawnState;
  SpawnState = SpawnStates::NONE;
}

void SpawnPointController::CheckPatternEnd() {
  if (_currentTargetPatternIndex < static_cast<int>(TargetPattern.size())) {
    _spawnPeriodElapsed = 0;
    return;
  }
  SpawnState = SpawnStates::WAITING_LOOP_DELAY;
  _loopDelayTime = engine()->random().range(LoopDelayTimeMin, LoopDelayTimeMax);
  _loopDelayTimeElapsed = 0;
}

int SpawnPointController::ReadSpacing(const std::string& token, bool randomWhenUnset) {
  const int number = TokenNumber(token);
  return (randomWhenUnset && number <= 0) ? RandomSpacing() : number;
}

int SpawnPointController::RandomSpacing() { return engine()->random().range(CarSpawnDistanceMin, CarSpawnDistanceMax); }

engine::Transform* SpawnPointController::TargetOf(const std::string& key) const {
  auto found = Targets.find(key);
  return found == Targets.end() ? nullptr : found->second.get();
}

}  // namespace jamless
