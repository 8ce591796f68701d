#pragma once
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "game/session/game_state.h"

namespace jamless {

class ChannelListener;
struct ChannelEntry;

// A callback list as the scenes configure it: the reactor components to call, in list order. A reactor that
// has been destroyed is skipped.
class ReactorList {
 public:
  template <class Reactor>
  requires std::is_base_of_v<engine::Component, Reactor> && std::is_base_of_v<GameStateReactor, Reactor>
  void AddListener(Reactor& reactor) { targets_.emplace_back(static_cast<engine::Component&>(reactor)); }
  void Invoke(const EventArgs& args) const;

 private:
  std::vector<engine::Ref<engine::Component>> targets_;
};

// An event channel: a process-lived asset that any holder can raise. It does not own its listeners; they add
// and remove themselves.
class GameStateChannel {
 public:
  // Component listeners first, then trigger entries; within each list the latest registered first. A listener
  // registered during a raise waits for the next one.
  void Raise(const EventArgs& obj);

  void RegisterListener(ChannelListener& listener);
  void RegisterListener(ChannelEntry& listener);
  void UnregisterListener(ChannelListener& listener);
  void UnregisterListener(ChannelEntry& listener);

  std::vector<ChannelListener*> eventListeners;
  std::vector<ChannelEntry*> eventTriggers;
};

// Listens to one channel while enabled: a disabled listener misses every raise.
class ChannelListener : public engine::ComponentOf<ChannelListener> {
 public:
  explicit ChannelListener(GameStateChannel* event = nullptr) : Event(event) {}

  void onEnable() override;
  void onDisable() override;
  void OnEventRaised(const EventArgs& obj) { Response.Invoke(obj); }

  GameStateChannel* Event;
  ReactorList Response;
};

// One channel of a MultiChannelListener.
struct ChannelEntry {
  std::string name;  // a label only
  GameStateChannel* gameEvent = nullptr;
  ReactorList response;

  void OnEventRaised(const EventArgs& obj) { response.Invoke(obj); }
};

// Listens to several channels from creation to destruction, disabled or not. The channels hold the addresses
// of the entries, so `events` must not change once the component is live.
class MultiChannelListener : public engine::ComponentOf<MultiChannelListener> {
 public:
  explicit MultiChannelListener(std::vector<ChannelEntry> entries = {}) : events(std::move(entries)) {}

  void onCreate() override;
  void onDestroy() override;

  std::vector<ChannelEntry> events;
};

}  // namespace jamless
