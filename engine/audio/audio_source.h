#pragma once
#include <cstdint>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/component.h"

namespace engine {

// Plays clips through the engine's audio: each play or stop becomes a request that the host
// drains and makes heard. A request carries the settings of the moment it is made; changes
// made while a sound plays apply from the next play. Disabling the source, or its object,
// stops its sounds, and a copy starts silent.
class AudioSource final : public ComponentOf<AudioSource> {
 public:
  const AudioClip& clip() const { return clip_; }
  void setClip(AudioClip clip) { clip_ = std::move(clip); }
  float volume() const { return volume_; }
  void setVolume(float volume);  // kept within 0 .. 1
  float pitch() const { return pitch_; }
  void setPitch(float pitch) { pitch_ = pitch; }
  bool loop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }
  bool mute() const { return mute_; }
  void setMute(bool mute) { mute_ = mute; }
  const std::string& outputGroup() const { return outputGroup_; }
  void setOutputGroup(std::string group) { outputGroup_ = std::move(group); }
  // Plays each time the source becomes enabled and active.
  bool playOnAwake() const { return playOnAwake_; }
  void setPlayOnAwake(bool play) { playOnAwake_ = play; }

  // A source that is not active and enabled plays nothing.
  void play();
  void stop();
  void playOneShot(const AudioClip& clip, float volumeScale = 1);
  // Whether its own clip still plays: looping, or within the clip's length (real time).
  bool isPlaying() const;

  void onEnable() override;
  void onFrame() override;
  void onDisable() override;

 private:
  // What is sounding now; not part of the settings, so a copy starts without it.
  struct Playback {
    Playback() = default;
    Playback(const Playback&) {}
    Playback& operator=(const Playback&) { return *this; }
    std::uint64_t id = 0;  // given at the first request
    bool playing = false;
    bool sounding = false;  // the clip or a one-shot may still be heard
    float elapsed = 0;
  };
  // False outside a running engine: there is no one to hear it.
  bool send(PlayRequest::Kind kind, const AudioClip& clip, float volume);

  AudioClip clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  std::string outputGroup_;
  bool playOnAwake_ = false;
  Playback playback_;
};

}  // namespace engine
