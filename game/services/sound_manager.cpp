/*
 * Keeps a catalogue of named sounds and turns Play and Stop into requests to the engine's audio.
 * The constructor sets up the mixer first, then registers the built-in sounds and applies the
 * stored mute. Levels from 0 to 1 become decibels on four mixer parameters, and mute overrides
 * only the one for the whole mix. Lookups go by name, which Register keeps unique.
 */
#include "game/services/sound_manager.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/services/log.h"
#include "engine/services/preferences.h"

namespace jamless {
namespace {

// A level 0 .. 1 as decibels: 1 is 0 dB, 0 is -80 dB (silence to the ear).
float Decibels(float level) { return level * 80 - 80; }

// Equal to Decibels(0), so muting sounds the same as a master level of 0.
constexpr float kSilent = -80;

// What the game plays: taps on its buttons, the end of a level, and a quiet tune under it all.
std::vector<Sound> GameSounds() {
  Sound music{"music", SoundType::Music, 9.6f, true};
  music.setVolume(0.35f);
  return {{"tap", SoundType::UI, 0.08f},
          {"level_won", SoundType::SFX, 0.6f},
          {"level_lost", SoundType::SFX, 0.6f},
          std::move(music)};
}

}  // namespace

void Sound::setVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }
void Sound::setPitch(float pitch) { pitch_ = std::clamp(pitch, 0.1f, 3.0f); }

std::string_view MixerGroupOf(SoundType type) {
  switch (type) {
    case SoundType::Music: return "Music";
    case SoundType::UI: return "UI";
    case SoundType::SFX: break;
  }
  // SFX breaks out to this line, which also serves a value outside the enumeration.
  return "SFX";
}

SoundManager::SoundManager(engine::Engine& engine) : engine_(engine) {
  engine::AudioMixer& mixer = engine_.audio().mixer();
  mixer.exposeParameter("volume", 0);
  // The empty group name stands for the whole mix.
  mixer.setVolumeParameter("", "volume");
  for (auto [group, parameter] : {std::pair{"SFX", "sfx"}, {"UI", "ui"}, {"Music", "music"}}) {
    mixer.addGroup(group);
    mixer.exposeParameter(parameter, 0);
    mixer.setVolumeParameter(group, parameter);
  }
  for (Sound& sound : GameSounds()) Register(std::move(sound));
  // Comes after the mixer setup because SetMute writes the "volume" parameter. Without a stored
  // preference the game starts unmuted.
  SetMute(engine_.preferences().getInt(kMuteKey, 0) == 1);
}

SoundManager& SoundManager::Of(engine::Engine& engine) { return engine.attached<SoundManager>(); }

void SoundManager::Register(Sound sound) {
  // Removing the old entry first keeps names unique. The replacement gets a new source id and goes
  // to the end of the catalogue.
  Unregister(sound.name);
  catalogue_.push_back({std::move(sound), engine_.audio().newSourceId()});
}

void SoundManager::Unregister(std::string_view name) {
  std::erase_if(catalogue_, [name](const Entry& entry) { return entry.sound.name == name; });
}

// The result points into the catalogue_ vector, so it must not be kept across a Register or
// Unregister.
const SoundManager::Entry* SoundManager::lookup(std::string_view name) const {
  auto found = std::find_if(catalogue_.begin(), catalogue_.end(), [name](const Entry& e) { return e.sound.name == name; });
  return found == catalogue_.end() ? nullptr : &*found;
}

const SoundManager::Entry* SoundManager::entry(std::string_view name) const {
  const Entry* found = lookup(name);
  if (!found) engine_.log().line("Sound: " + std::string(name) + " not found!");
  return found;
}

const Sound* SoundManager::Find(std::string_view name) const {
  // Uses lookup rather than entry, so asking for an unknown name leaves no log line.
  const Entry* found = lookup(name);
  return found ? &found->sound : nullptr;
}

void SoundManager::Play(std::string_view name) {
  const Entry* playing = entry(name);
  if (!playing) return;
  const Sound& sound = playing->sound;
  // Volume and pitch are read from the catalogue at each call, and the request names the entry's
  // own source.
  engine_.audio().request({.kind = engine::PlayRequest::Kind::Play,
                           .source = playing->source,
                           .clip = {sound.name, sound.length},
                           .volume = sound.volume(),
                           .pitch = sound.pitch(),
                           .loop = sound.loop,
                           .mixerGroup = std::string(MixerGroupOf(sound.type))});
}

void SoundManager::Stop(std::string_view name) {
  const Entry* stopping = entry(name);
  if (!stopping) return;
  // Carries the same source id as Play does for this entry, which ties the stop to that sound.
  engine_.audio().request({.kind = engine::PlayRequest::Kind::Stop,
                           .source = stopping->source,
                           .clip = {stopping->sound.name, stopping->sound.length},
                           .mixerGroup = std::string(MixerGroupOf(stopping->sound.type))});
}

void SoundManager::SetMute(bool muted) {
  muted_ = muted;
  // With a master level of 0.5, muting sets -80 dB and unmuting returns to 0.5 * 80 - 80 = -40 dB.
  engine_.audio().mixer().setFloat("volume", muted ? kSilent : Decibels(masterVolume_));
  // Writes the preference only when it differs, so applying the stored mute at start does not
  // store it again.
  if (engine_.preferences().getInt(kMuteKey, 0) != (muted ? 1 : 0)) engine_.preferences().setInt(kMuteKey, muted ? 1 : 0);
}

void SoundManager::SetVolume(float master, float sfx, float ui, float music) {
  // Remembered even while muted, so that SetMute(false) can apply it later.
  masterVolume_ = std::clamp(master, 0.0f, 1.0f);
  engine::AudioMixer& mixer = engine_.audio().mixer();
  // A volume change must not lift the mute, so the whole mix stays at -80 dB until unmuted.
  mixer.setFloat("volume", muted_ ? kSilent : Decibels(masterVolume_));
  mixer.setFloat("sfx", Decibels(std::clamp(sfx, 0.0f, 1.0f)));
  mixer.setFloat("ui", Decibels(std::clamp(ui, 0.0f, 1.0f)));
  mixer.setFloat("music", Decibels(std::clamp(music, 0.0f, 1.0f)));
}

}  // namespace jamless
