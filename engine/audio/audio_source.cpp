/*
 * Turns plays and stops into requests for the host, through one function that stamps them with the
 * source's id and current settings. Whether the clip still plays is worked out here from elapsed
 * time; the host reports nothing back.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

void AudioSource::setVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::play() {
  if (!isActiveAndEnabled() || !send(PlayRequest::Kind::Play, clip_, volume_)) return;
  playback_.playing = true;
  playback_.elapsed = 0;
}

void AudioSource::stop() {
  // Tests sounding, not playing: a one-shot alone sets only the former and must still be silenced.
  // A second stop sends nothing.
  if (!playback_.sounding) return;
  send(PlayRequest::Kind::Stop, clip_, volume_);
  playback_.playing = false;
}

void AudioSource::playOneShot(const AudioClip& clip, float volumeScale) {
  if (isActiveAndEnabled()) send(PlayRequest::Kind::PlayOneShot, clip, volume_ * std::max(0.0f, volumeScale));
}

bool AudioSource::isPlaying() const { return playback_.playing && (loop_ || playback_.elapsed < clip_.length); }

void AudioSource::onEnable() {
  if (playOnAwake_) play();
}

void AudioSource::onFrame() {
  // Unscaled, so a time scale of 0 does not hold the clip's end back.
  if (playback_.playing) playback_.elapsed += engine()->time().unscaledDeltaTime();
}

void AudioSource::onDisable() { stop(); }

bool AudioSource::send(PlayRequest::Kind kind, const AudioClip& clip, float volume) {
  Engine* running = engine();
  if (!running) return false;
  Audio& audio = running->audio();
  // Ids count from 1, which leaves 0 to mean none given yet.
  if (playback_.id == 0) playback_.id = audio.newSourceId();
  playback_.sounding = kind != PlayRequest::Kind::Stop;
  audio.request({kind, playback_.id, clip, volume, pitch_, loop_, mute_, outputGroup_});
  return true;
}

}  // namespace engine
