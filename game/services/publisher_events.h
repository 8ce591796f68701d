#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class DataFolder;
class Engine;
}  // namespace engine

namespace jamless {

using EventParameters = std::map<std::string, std::string>;

// One call the game made to a publisher service. Kinds: "orvelant" (the analytics service), "progression" (the
// analytics SDK's level progression), "attribution", "sdk" (SDK initialisation) and "ads" (the ad service).
struct PublisherEvent {
  std::string kind;
  std::string name;
  std::optional<int> level;
  EventParameters parameters;

  bool operator==(const PublisherEvent&) const = default;
};

// The record of every publisher call of one engine's game, in order: tests read it, hosts print or keep it.
class PublisherEvents {
 public:
  using Sink = std::function<void(const PublisherEvent&)>;

  static PublisherEvents& Of(engine::Engine& engine);

  void Record(PublisherEvent event);
  const std::vector<PublisherEvent>& events() const { return events_; }
  // Also hands each event to `sink` as it comes; an empty function removes it.
  void setSink(Sink sink) { sink_ = std::move(sink); }

 private:
  std::vector<PublisherEvent> events_;
  Sink sink_;
};

// The event as one JSON object on one line (no line break): kind, name, level (null when none) and parameters.
std::string ToJsonLine(const PublisherEvent& event);

inline constexpr std::string_view kEventFileName = "events.jsonl";

// Appends the event as one line to the event file of `folder`; false when the file could not be written.
bool AppendToEventFile(engine::DataFolder& folder, const PublisherEvent& event);

}  // namespace jamless
