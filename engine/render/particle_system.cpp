/*
 * Runs the play state of an effect: play() starts or restarts the clock, onFrame() adds game time
 * and calls stop() at the duration, and onDisable() ends the play at once.
 */
#include "engine/render/particle_system.h"

#include "engine/core/engine.h"

namespace engine {

ParticleSystem::ParticleSystem(std::string effect, float duration, bool loop)
    : effect_(std::move(effect)), duration_(duration), loop_(loop) {}

// A defaulted copy would carry the running state across; the members left out of this list take
// their in-class defaults instead.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : ComponentOf(other), effect_(other.effect_), duration_(other.duration_), loop_(other.loop_) {}

void ParticleSystem::play() {
  if (!isActiveAndEnabled()) return;
  playing_ = true;
  elapsed_ = 0;
  ++playCount_;
  // Called directly because a replay leaves playing_ true, so comparing old and new values would
  // show no change.
  changed();
}

void ParticleSystem::stop() { assign(playing_, false); }

void ParticleSystem::onFrame() {
  // No time is added while loop_ is set, so a play whose loop is switched off counts on from where
  // it stood.
  if (!playing_ || loop_) return;
  elapsed_ += engine()->time().deltaTime();
  if (elapsed_ >= duration_) stop();
}

void ParticleSystem::onDisable() {
  playing_ = false;
  Drawable::onDisable();
}

}  // namespace engine
