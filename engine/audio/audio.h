#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A sound by the name a host knows it by; the length (seconds) tells how long it plays,
// 0 when unknown.
struct AudioClip {
  std::string name;
  float length = 0;
  bool operator==(const AudioClip&) const = default;
};

// Named output groups, and float parameters exposed for code to set (volumes in decibels,
// for instance). A host reads both to mix.
class AudioMixer {
 public:
  void addGroup(std::string name);
  const std::vector<std::string>& groups() const { return groups_; }
  bool hasGroup(std::string_view name) const;

  void exposeParameter(std::string name, float value);
  // False, and nothing set, for a parameter that is not exposed.
  bool setFloat(std::string_view name, float value);
  std::optional<float> getFloat(std::string_view name) const;
  const std::map<std::string, float, std::less<>>& parameters() const { return parameters_; }

  // Which exposed parameter sets a group's level in decibels; the group "" stands for the whole mix.
  void setVolumeParameter(std::string group, std::string parameter);
  // The level in decibels that a host applies to the group ("" for the whole mix): 0 when no parameter sets it.
  float decibels(std::string_view group) const;

 private:
  std::vector<std::string> groups_;
  std::map<std::string, std::string, std::less<>> volumeParameters_;
  std::map<std::string, float, std::less<>> parameters_;
};

// One thing for a host to do with its sound output.
struct PlayRequest {
  enum class Kind {
    Play,         // (re)start the source's sound
    PlayOneShot,  // one more sound over whatever the source plays
    Stop,         // silence everything of the source
  };
  Kind kind = Kind::Play;
  std::uint64_t source = 0;  // the same for every request of one audio source
  AudioClip clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool mute = false;
  std::string mixerGroup;  // empty: straight to the output
};

// The engine's sound: the mixer, and the requests of the frame for a host to play. Both
// outlive scene loads, like the sound itself.
class Audio {
 public:
  AudioMixer& mixer() { return mixer_; }

  void request(PlayRequest request) { requests_.push_back(std::move(request)); }
  // The requests since the last drain, oldest first.
  std::vector<PlayRequest> drainPlayRequests();
  std::uint64_t newSourceId() { return ++lastSourceId_; }

 private:
  AudioMixer mixer_;
  std::vector<PlayRequest> requests_;
  std::uint64_t lastSourceId_ = 0;
};

}  // namespace engine
