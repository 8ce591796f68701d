#include "game/frame/state_channel.h"

#include <algorithm>

namespace jamless {

void ReactorList::Invoke(const EventArgs& args) const {
  for (const auto& target : targets_)
    if (auto* reactor = dynamic_cast<GameStateReactor*>(target.get())) reactor->OnGameState(args);
}

namespace {

// Walks from the last index down, reading the list afresh at each step: a listener may unregister itself on
// the way. The bound check keeps a callback that unregisters others from reading past the end.
template <class Listener>
void ServeLatestFirst(const std::vector<Listener*>& listeners, const EventArgs& obj) {
  for (auto i = static_cast<std::ptrdiff_t>(listeners.size()) - 1; i >= 0; --i)
    if (i < static_cast<std::ptrdiff_t>(listeners.size())) listeners[static_cast<std::size_t>(i)]->OnEventRaised(obj);
}

template <class Listener>
void AddOnce(std::vector<Listener*>& listeners, Listener& listener) {
  if (std::find(listeners.begin(), listeners.end(), &listener) == listeners.end()) listeners.push_back(&listener);
}

}  // namespace

void GameStateChannel::Raise(const EventArgs& obj) {
  ServeLatestFirst(eventListeners, obj);
  ServeLatestFirst(eventTriggers, obj);
}

void GameStateChannel::RegisterListener(ChannelListener& listener) { AddOnce(eventListeners, listener); }
void GameStateChannel::RegisterListener(ChannelEntry& listener) { AddOnce(eventTriggers, listener); }
void GameStateChannel::UnregisterListener(ChannelListener& listener) { std::erase(eventListeners, &listener); }
void GameStateChannel::UnregisterListener(ChannelEntry& listener) { std::erase(eventTriggers, &listener); }

void ChannelListener::onEnable() {
  if (Event) Event->RegisterListener(*this);
}

void ChannelListener::onDisable() {
  if (Event) Event->UnregisterListener(*this);
}

void MultiChannelListener::onCreate() {
  for (ChannelEntry& entry : events)
    if (entry.gameEvent) entry.gameEvent->RegisterListener(entry);
}

void MultiChannelListener::onDestroy() {
  for (ChannelEntry& entry : events)
    if (entry.gameEvent) entry.gameEvent->UnregisterListener(entry);
}

}  // namespace jamless
