#include "game/frame/game_event.h"

#include <algorithm>

namespace jamless {

void EventCallback::Invoke(const EventArgs& args) const {
  for (const auto& target : targets_)
    if (auto* reactor = dynamic_cast<IGenericCallback*>(target.get())) reactor->OnEventRaisedCallback(args);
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

void GameEvent::Raise(const EventArgs& obj) {
  ServeLatestFirst(eventListeners, obj);
  ServeLatestFirst(eventTriggers, obj);
}

void GameEvent::RegisterListener(GameEventListener& listener) { AddOnce(eventListeners, listener); }
void GameEvent::RegisterListener(EventData& listener) { AddOnce(eventTriggers, listener); }
void GameEvent::UnregisterListener(GameEventListener& listener) { std::erase(eventListeners, &listener); }
void GameEvent::UnregisterListener(EventData& listener) { std::erase(eventTriggers, &listener); }

void GameEventListener::onEnable() {
  if (Event) Event->RegisterListener(*this);
}

void GameEventListener::onDisable() {
  if (Event) Event->UnregisterListener(*this);
}

void GameEventTrigger::onCreate() {
  for (EventData& entry : events)
    if (entry.gameEvent) entry.gameEvent->RegisterListener(entry);
}

void GameEventTrigger::onDestroy() {
  for (EventData& entry : events)
    if (entry.gameEvent) entry.gameEvent->UnregisterListener(entry);
}

}  // namespace jamless
