/*
 * Keeps the mixer's tables and hands queued sound requests to the host. A group's level takes two
 * lookups, from group to parameter name and from that name to its value, so setting one parameter
 * moves each group bound to it.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <utility>

namespace engine {

void AudioMixer::addGroup(std::string name) {
  if (!hasGroup(name)) groups_.push_back(std::move(name));
}

bool AudioMixer::hasGroup(std::string_view name) const { return std::find(groups_.begin(), groups_.end(), name) != groups_.end(); }

void AudioMixer::exposeParameter(std::string name, float value) { parameters_[std::move(name)] = value; }

bool AudioMixer::setFloat(std::string_view name, float value) {
  auto found = parameters_.find(name);
  if (found == parameters_.end()) return false;
  found->second = value;
  return true;
}

std::optional<float> AudioMixer::getFloat(std::string_view name) const {
  auto found = parameters_.find(name);
  if (found == parameters_.end()) return std::nullopt;
  return found->second;
}

void AudioMixer::setVolumeParameter(std::string group, std::string parameter) {
  volumeParameters_[std::move(group)] = std::move(parameter);
}

// Either lookup may miss and still give 0 dB, so a group can be bound before its parameter is
// exposed.
float AudioMixer::decibels(std::string_view group) const {
  auto parameter = volumeParameters_.find(group);
  if (parameter == volumeParameters_.end()) return 0;
  return getFloat(parameter->second).value_or(0);
}

// The swap leaves an empty queue behind, so no request is delivered twice.
std::vector<PlayRequest> Audio::drainPlayRequests() { return std::exchange(requests_, {}); }

}  // namespace engine
