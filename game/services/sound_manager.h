#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Engine;
}

namespace jamless {

enum class SoundType { SFX = 0, UI = 1, Music = 2 };

// One named sound of the catalogue, with its own source of the engine's audio.
struct Sound {
  Sound(std::string name, SoundType type, float length, bool loop = false)
      : name(std::move(name)), type(type), length(length), loop(loop) {}

  std::string name;
  SoundType type = SoundType::SFX;
  float length = 0;  // seconds
  bool loop = false;

  float volume() const { return volume_; }
  void setVolume(float volume);  // kept within 0 .. 1
  float pitch() const { return pitch_; }
  void setPitch(float pitch);  // kept within 0.1 .. 3

 private:
  float volume_ = 1;
  float pitch_ = 1;
};

// The game's sounds, played and stopped by name, each through the mixer group of its type; one parameter
// ("volume") mutes the whole mix. The mute is a preference, so it survives a restart. Kept with an engine.
class SoundManager {
 public:
  static constexpr std::string_view kMuteKey = "mute_sound";

  explicit SoundManager(engine::Engine& engine);
  static SoundManager& Of(engine::Engine& engine);

  // A name that is already there is replaced.
  void Register(Sound sound);
  void Unregister(std::string_view name);
  const Sound* Find(std::string_view name) const;

  // A name not in the catalogue logs a warning and does nothing.
  void Play(std::string_view name);
  void Stop(std::string_view name);

  bool muted() const { return muted_; }
  void SetMute(bool muted);
  // Each level 0 .. 1 (1 is full, 0 silent); the master level also applies when unmuting.
  void SetVolume(float master, float sfx, float ui, float music);

 private:
  struct Entry {
    Sound sound;
    std::uint64_t source = 0;
  };
  const Entry* lookup(std::string_view name) const;
  // As lookup, logging a name that is not there.
  const Entry* entry(std::string_view name) const;

  engine::Engine& engine_;
  std::vector<Entry> catalogue_;
  float masterVolume_ = 1;
  bool muted_ = false;
};

// The mixer group a sound of `type` plays through: "SFX", "UI" or "Music".
std::string_view MixerGroupOf(SoundType type);

}  // namespace jamless
