#pragma once
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "game/frame/game_state.h"

namespace jamless {

class GameEventListener;
struct EventData;

// A callback list as the scenes configure it: the reactor components to call, in list order. A reactor that
// has been destroyed is skipped.
class EventCallback {
 public:
  template <class Reactor>
  requires std::is_base_of_v<engine::Component, Reactor> && std::is_base_of_v<IGenericCallback, Reactor>
  void AddListener(Reactor& reactor) { targets_.emplace_back(static_cast<engine::Component&>(reactor)); }
  void Invoke(const EventArgs& args) const;

 private:
  std::vector<engine::Ref<engine::Component>> targets_;
};

// An event channel: a process-lived asset that any holder can raise. It does not own its listeners; they add
// and remove themselves.
class GameEvent {
 public:
  // Component listeners first, then trigger entries; within each list the latest registered first. A listener
  // registered during a raise waits for the next one.
  void Raise(const EventArgs& obj);

  void RegisterListener(GameEventListener& listener);
  void RegisterListener(EventData& listener);
  void UnregisterListener(GameEventListener& listener);
  void UnregisterListener(EventData& listener);

  std::vector<GameEventListener*> eventListeners;
  std::vector<EventData*> eventTriggers;
};

// Listens to one channel while enabled: a disabled listener misses every raise.
class GameEventListener : public engine::ComponentOf<GameEventListener> {
 public:
  explicit GameEventListener(GameEvent* event = nullptr) : Event(event) {}

  void onEnable() override;
  void onDisable() override;
  void OnEventRaised(const EventArgs& obj) { Response.Invoke(obj); }

  GameEvent* Event;
  EventCallback Response;
};

// One channel of a GameEventTrigger.
struct EventData {
  std::string name;  // a label only
  GameEvent* gameEvent = nullptr;
  EventCallback response;

  void OnEventRaised(const EventArgs& obj) { response.Invoke(obj); }
};

// Listens to several channels from creation to destruction, disabled or not. The channels hold the addresses
// of the entries, so `events` must not change once the component is live.
class GameEventTrigger : public engine::ComponentOf<GameEventTrigger> {
 public:
  explicit GameEventTrigger(std::vector<EventData> entries = {}) : events(std::move(entries)) {}

  void onCreate() override;
  void onDestroy() override;

  std::vector<EventData> events;
};

}  // namespace jamless
