#pragma once
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

#include "engine/core/ref.h"

namespace engine {
class GameObject;
}

namespace jamless {

class CarSpawner;

// What happened in play. A car is named by the creation sequence of its root transform, a level by its 1-based
// number.
struct CarSpawned {
  std::uint64_t car;
  engine::Ref<CarSpawner> spawner{};
};
// The car's forward ray met the kill volume at the end of its route. Published in every frame it does, so a car
// held up right at the exit is published more than once; the count of cars on the map follows it all the same.
struct CarReachedExit {
  std::uint64_t car;
};
// The car left the map at the kill volume at the end of its route.
struct CarArrived {
  std::uint64_t car;
  engine::Ref<CarSpawner> spawner{};
  engine::Ref<engine::GameObject> exit{};  // the kill volume met
};
struct CarCrashed {
  std::uint64_t car;
};
struct CarBrokeDown {
  std::uint64_t car;
};
struct CarTurnedAngry {
  std::uint64_t car;
};
struct CarCalmedDown {
  std::uint64_t car;
};
// The player finished drawing a road from its branch point to its end point.
struct PlayerRoadBuilt {
  engine::Ref<engine::GameObject> branch{};
  engine::Ref<engine::GameObject> end{};
  int points = 0;  // the road's control points
  engine::Ref<engine::GameObject> road{};  // the new road, its spline through those points
};
// A car turned off its lane onto the player road that starts at `branch`.
struct CarTookPlayerRoad {
  std::uint64_t car;
  engine::Ref<engine::GameObject> branch{};
};
// The player switched on the traffic light at the site `light`.
struct LightPlaced {
  engine::Ref<engine::GameObject> light{};
};
// The player built the bridge of the crosswalk site `site`.
struct CrosswalkOpened {
  engine::Ref<engine::GameObject> site{};
};
// The player doubled the game speed, for money or for a watched ad.
struct SpeedUpBought {
  bool withAd = false;
};
struct LevelStarted {
  int level;
};
struct LevelWon {
  int level;
};
struct LevelLost {
  int level;
};

using Happening = std::variant<CarSpawned, CarReachedExit, CarArrived, CarCrashed, CarBrokeDown, CarTurnedAngry,
                               CarCalmedDown, PlayerRoadBuilt, CarTookPlayerRoad, LightPlaced, CrosswalkOpened,
                               SpeedUpBought, LevelStarted, LevelWon, LevelLost>;

// A happening with the frame and the game time at which it was published.
struct PlayEvent {
  std::int64_t frame;
  double time;
  Happening what;
};

// The stream of what happened, in order. Listeners hear each event synchronously as it is published, so what
// they keep from it is up to date in the same step. The stream itself keeps nothing: a game left running for hours
// publishes without end, so only a listener that wants the history keeps it (see EventRecorder).
class PlayEvents {
 public:
  using Listener = std::function<void(const PlayEvent&)>;

  void publish(const PlayEvent& event);

  // Returns the key that stops the listener again.
  int listen(Listener listener);
  void stopListening(int key);

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int nextKey_ = 0;
};

// Keeps every event published on a stream while it lives, for tests and tools that read the history back.
class EventRecorder {
 public:
  explicit EventRecorder(PlayEvents& stream)
      : stream_(stream), key_(stream.listen([this](const PlayEvent& event) { events_.push_back(event); })) {}
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;
  ~EventRecorder() { stream_.stopListening(key_); }

  const std::vector<PlayEvent>& events() const { return events_; }

 private:
  PlayEvents& stream_;
  int key_;
  std::vector<PlayEvent> events_;
};

}  // namespace jamless
