#include "game/session/play_events.h"

#include <algorithm>

namespace jamless {

void PlayEvents::publish(const PlayEvent& event) {
  // By index: a listener may start or stop listeners while it hears the event.
  for (std::size_t i = 0; i < listeners_.size(); ++i) {
    const Listener listener = listeners_[i].second;
    listener(event);
  }
}

int PlayEvents::listen(Listener listener) {
  listeners_.emplace_back(nextKey_, std::move(listener));
  return nextKey_++;
}

void PlayEvents::stopListening(int key) {
  std::erase_if(listeners_, [key](const auto& entry) { return entry.first == key; });
}

}  // namespace jamless
