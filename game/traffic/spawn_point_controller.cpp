/*
 * Walks a list of pattern tokens and asks the spawner on the same object for a car when a due
 * token names a known target. onStart draws the random times and builds the letter map; onFrame
 * then runs one of three states: waiting for the next token, pausing between cycles, or held at
 * the car cap. A due token is used up even when no car comes of it, and checkPatternEnd, called
 * after the index has moved, starts the pause. The first car goes through sendFirstCar, which
 * ignores spacing.
 */
#include "game/traffic/spawn_point_controller.h"

#include <algorithm>
#include <charconv>

#include "engine/core/engine.h"
#include "engine/services/random.h"
#include "game/roads/car_spawner.h"

namespace jamless {

namespace {
constexpr const char* kEnd = "end";

// The decimal number after a token's letter; 0 when there is none or it is not a whole integer.
int tokenNumber(const std::string& token) {
  if (token.size() < 2) return 0;
  int number = 0;
  const char* first = token.data() + 1;
  const char* last = token.data() + token.size();
  auto [end, error] = std::from_chars(first, last, number);
  // "B20" gives 20; "B2x" stops at the x, so it gives 0, as does a number too large for int.
  return (error == std::errc() && end == last) ? number : 0;
}
}  // namespace

std::vector<std::string> SpawnPointController::splitPattern(const std::string& pattern) {
  std::vector<std::string> tokens;
  std::size_t from = 0;
  for (std::size_t slash; (slash = pattern.find('/', from)) != std::string::npos; from = slash + 1)
    tokens.push_back(pattern.substr(from, slash - from));
  // The piece after the last slash may be empty: "B10/" gives "B10" and "".
  tokens.push_back(pattern.substr(from));
  return tokens;
}

void SpawnPointController::onStart() {
  engine::Random& random = engine()->random();
  state_ = State::waitingToSpawn;
  spawnPeriodSeconds_ = random.range(spawnPeriodMinSeconds, spawnPeriodMaxSeconds);
  loopDelaySeconds_ = random.range(loopDelayMinSeconds, loopDelayMaxSeconds);
  patternIndex_ = 0;
  spawner_ = gameObject().getComponent<CarSpawner>();
  spacing_ = randomSpacing();
  for (const auto& pair : targetNames) {
    if (!pair) continue;
    // A repeated letter stops the catalogue there: later pairs stay unknown.
    if (!targetByLetter_.emplace(pair->letter, pair->spawnPoint).second) break;
  }
}

void SpawnPointController::onFrame() {
  if (!spawner_) return;
  // Goes first, since the cap and the spacing test below both read the car list.
  spawner_->forgetVanishedCars();
  switch (state_) {
    case State::waitingToSpawn:
      if (waitBy == WaitBy::spacing)
        waitBySpacing();
      else
        waitByPeriod();
      break;
    case State::waitingLoopDelay:
      loopDelayElapsed_ += engine()->time().deltaTime();
      if (loopDelayElapsed_ >= loopDelaySeconds_) {
        spawnPeriodElapsed_ = 0;
        patternIndex_ = loopStart_;
        spacing_ = randomSpacing();
        state_ = State::waitingToSpawn;
      }
      break;
    case State::full:
      if (static_cast<int>(spawner_->cars.size()) < spawner_->maxCars) state_ = stateBeforeFull_;
      break;
  }
}

void SpawnPointController::waitBySpacing() {
  if (spawner_->cars.empty()) return sendFirstCar();
  if (!isSpacingOpen()) return;
  const int count = static_cast<int>(pattern.size());
  // A loop start past the last token (a pattern ending in "end") has nothing to spawn.
  if (patternIndex_ >= count) return checkPatternEnd();

  if (engine::Transform* target = targetOf(pattern[patternIndex_].substr(0, 1))) spawnNewCar(target);

  ++patternIndex_;
  // "end" is stepped over as soon as the token before it is used: in "B20/B30/end/C30" the index
  // goes from 1 to 2 to 3 after B30, and loops start at 3.
  if (patternIndex_ < count && pattern[patternIndex_] == kEnd) {
    ++patternIndex_;
    loopStart_ = patternIndex_;
  }
  // Past the last token this reads the first one, but that spacing never counts: a random one
  // replaces it when the loop delay ends.
  const std::string& next = pattern[patternIndex_ < count ? patternIndex_ : 0];
  spacing_ = readSpacing(next, true);
  checkPatternEnd();
}

void SpawnPointController::waitByPeriod() {
  // Keeps counting while the spacing is still closed, so the car leaves as soon as it opens.
  spawnPeriodElapsed_ += engine()->time().deltaTime();
  if (spawnPeriodElapsed_ < spawnPeriodSeconds_) return;
  if (spawner_->cars.empty()) return sendFirstCar();
  if (!isSpacingOpen()) return;
  if (patternIndex_ >= static_cast<int>(pattern.size())) return checkPatternEnd();

  if (engine::Transform* target = targetOf(pattern[patternIndex_])) spawnNewCar(target);
  ++patternIndex_;
  spawnPeriodSeconds_ = engine()->random().range(spawnPeriodMinSeconds, spawnPeriodMaxSeconds);
  checkPatternEnd();
}

void SpawnPointController::sendFirstCar() {
  if (firstCarSent_) return;
  // Set before the checks, so a first token without a target gets no second try, and a car list
  // that empties later starts nothing.
  firstCarSent_ = true;
  if (pattern.empty()) return;
  engine::Transform* target = targetOf(pattern[patternIndex_].substr(0, 1));
  if (!target) return;
  spawnNewCar(target);
  patternIndex_ = (patternIndex_ + 1) % static_cast<int>(pattern.size());
  spacing_ = readSpacing(pattern[patternIndex_], false);
  checkPatternEnd();
}

bool SpawnPointController::isSpacingOpen() const {
  const auto& cars = spawner_->cars;
  if (cars.empty()) return true;
  return glm::distance(transform().position(), cars.back()->position()) >= static_cast<float>(spacing_);
}

void SpawnPointController::spawnNewCar(engine::Transform* target) {
  if (static_cast<int>(spawner_->cars.size()) < spawner_->maxCars) {
    spawner_->spawnCar(target);
    return;
  }
  // The caller still moves past the token, so this car is not made up for later.
  stateBeforeFull_ = state_;
  state_ = State::full;
}

void SpawnPointController::checkPatternEnd() {
  if (patternIndex_ < static_cast<int>(pattern.size())) {
    spawnPeriodElapsed_ = 0;
    return;
  }
  // Replaces a full state that spawnNewCar has just set, when the token skipped at the cap was the
  // last one.
  state_ = State::waitingLoopDelay;
  loopDelaySeconds_ = engine()->random().range(loopDelayMinSeconds, loopDelayMaxSeconds);
  loopDelayElapsed_ = 0;
}

int SpawnPointController::readSpacing(const std::string& token, bool randomWhenUnset) {
  const int number = tokenNumber(token);
  return (randomWhenUnset && number <= 0) ? randomSpacing() : number;
}

int SpawnPointController::randomSpacing() { return engine()->random().range(spacingMin, spacingMax); }

engine::Transform* SpawnPointController::targetOf(const std::string& key) const {
  auto found = targetByLetter_.find(key);
  return found == targetByLetter_.end() ? nullptr : found->second.get();
}

}  // namespace jamless
