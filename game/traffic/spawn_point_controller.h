#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "game/roads/spawn_point_name.h"

namespace jamless {

class CarSpawner;

// Decides when the next car of a spawn point starts and where it heads, by walking a spawn pattern such as
// "B20/B30/B15/end/C30/C25": a letter names the target, the number the spacing behind the previous car. Tokens
// before "end" run once, the rest repeat with a random pause between cycles.
class SpawnPointController : public engine::ComponentOf<SpawnPointController> {
 public:
  // Full: the spawner has its most cars out and skips tokens until one has gone.
  enum class State : std::uint8_t { full = 0, waitingToSpawn = 1, waitingLoopDelay = 2 };
  enum class WaitBy : std::uint8_t { period = 0, spacing = 1 };

  std::vector<engine::Ref<SpawnPointName>> targetNames;
  std::vector<std::string> pattern;
  float loopDelayMinSeconds = 0;
  float loopDelayMaxSeconds = 0;
  float spawnPeriodMinSeconds = 0;
  float spawnPeriodMaxSeconds = 0;
  int spacingMin = 20;
  int spacingMax = 50;
  WaitBy waitBy = WaitBy::spacing;

  // Splits a pattern string at every "/", untrimmed; an empty string gives one empty token.
  static std::vector<std::string> splitPattern(const std::string& pattern);

  void onStart() override;
  void onFrame() override;

  State state() const { return state_; }
  // The spacing the next car waits for behind the last one.
  int spacing() const { return spacing_; }
  // The pattern index a loop starts at: the token after "end".
  int loopStart() const { return loopStart_; }
  const std::map<std::string, engine::Ref<engine::Transform>>& targetByLetter() const { return targetByLetter_; }

 private:
  void waitBySpacing();
  void waitByPeriod();
  void sendFirstCar();
  bool isSpacingOpen() const;
  void spawnNewCar(engine::Transform* target);
  void checkPatternEnd();
  // The spacing a token asks for; a number <= 0 (or none) draws a random spacing when `randomWhenUnset`.
  int readSpacing(const std::string& token, bool randomWhenUnset);
  int randomSpacing();
  engine::Transform* targetOf(const std::string& key) const;

  std::map<std::string, engine::Ref<engine::Transform>> targetByLetter_;
  engine::Ref<CarSpawner> spawner_;
  int patternIndex_ = 0;
  int loopStart_ = 0;
  float loopDelaySeconds_ = 0;
  float loopDelayElapsed_ = 0;
  float spawnPeriodSeconds_ = 0;
  float spawnPeriodElapsed_ = 0;
  int spacing_ = 0;
  bool firstCarSent_ = false;
  State state_ = State::full;
  State stateBeforeFull_ = State::full;
};

}  // namespace jamless
