/*
 * Turns each publisher call into one PublisherEvent and appends it to the record of the engine it
 * is given, so nothing here keeps state of its own. The calls differ in the kind they write, in
 * whether a level is set and in what goes into the parameters. SdkStarter makes the two
 * initialisation calls when its component is created.
 */
#include "game/services/publisher_sdks.h"

#include "engine/core/engine.h"

namespace jamless {

namespace {

void RecordAnalytics(engine::Engine& game, std::string name, int level, const EventParameters& parameters) {
  PublisherEvents::Of(game).Record({"orvelant", std::move(name), level, parameters});
}

const char* NameOf(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Complete:
      return "Complete";
    case ProgressionStatus::Fail:
      return "Fail";
    // Undefined shares the return after the switch, which also gives a string for a value outside
    // the enumeration.
    case ProgressionStatus::Undefined:
      break;
  }
  return "Undefined";
}

}  // namespace

void AnalyticsService::LevelStarted(engine::Engine& game, int level, const EventParameters& parameters) {
  RecordAnalytics(game, "LevelStarted", level, parameters);
}
void AnalyticsService::LevelCompleted(engine::Engine& game, int level, const EventParameters& parameters) {
  RecordAnalytics(game, "LevelCompleted", level, parameters);
}
void AnalyticsService::LevelFailed(engine::Engine& game, int level, const EventParameters& parameters) {
  RecordAnalytics(game, "LevelFailed", level, parameters);
}
void AnalyticsService::Event(engine::Engine& game, const std::string& type, int level,
                             const EventParameters& parameters) {
  RecordAnalytics(game, type, level, parameters);
}

void AnalyticsSdk::Initialize(engine::Engine& game) {
  PublisherEvents::Of(game).Record({"sdk", "analytics.initialize", {}, {}});
}

void AnalyticsSdk::NewProgressionEvent(engine::Engine& game, ProgressionStatus status, const std::string& name) {
  // The level stays empty, since a level number is only part of the name.
  PublisherEvents::Of(game).Record({"progression", name, {}, {{"status", NameOf(status)}}});
}

void AttributionSdk::TrackEvent(engine::Engine& game, const std::string& eventToken) {
  PublisherEvents::Of(game).Record({"attribution", eventToken, {}, {}});
}

void SocialSdk::Init(engine::Engine& game, const std::function<void()>& onInitComplete,
                     const std::function<void(bool)>& /*onHide*/) {
  // Recorded before the callback runs, so whatever the callback records comes after it.
  PublisherEvents::Of(game).Record({"sdk", "social.initialize", {}, {}});
  // Calling an empty std::function would throw.
  if (onInitComplete) onInitComplete();
}

void SdkStarter::onCreate() {
  AnalyticsSdk::Initialize(*engine());
  SocialSdk::Init(
      *engine(), [] {}, [](bool) {});
}

}  // namespace jamless
