#pragma once
#include <string>

#include "engine/render/drawable.h"

namespace engine {

// A burst or stream of particles that a host draws as the effect of this name (for
// instance "confetti"). It plays for `duration` seconds of game time, or until stopped
// when it loops. Each play() counts, so a host that watches playCount() sees a replay
// that starts while the previous play still runs.
class ParticleSystem final : public ComponentOf<ParticleSystem, Drawable> {
 public:
  ParticleSystem() = default;
  explicit ParticleSystem(std::string effect, float duration = 1, bool loop = false);
  // A copy has the settings and starts stopped, with no plays counted.
  ParticleSystem(const ParticleSystem& other);

  const std::string& effect() const { return effect_; }
  void setEffect(std::string effect) { assign(effect_, std::move(effect)); }
  float duration() const { return duration_; }
  void setDuration(float seconds) { duration_ = seconds; }
  bool loop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }

  // Only an active, enabled system plays.
  void play();
  void stop();
  bool isPlaying() const { return playing_; }
  int playCount() const { return playCount_; }

  void onFrame() override;
  void onDisable() override;

 private:
  std::string effect_;
  float duration_ = 1;
  bool loop_ = false;
  bool playing_ = false;
  float elapsed_ = 0;
  int playCount_ = 0;
};

}  // namespace engine
