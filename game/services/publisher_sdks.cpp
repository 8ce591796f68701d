#include "game/services/publisher_sdks.h"

namespace jamless {

namespace {

void RecordOrvelant(std::string name, int level, const EventParameters& parameters) {
  PublisherEvents::Instance().Record({"orvelant", std::move(name), level, parameters});
}

const char* NameOf(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Complete:
      return "Complete";
    case ProgressionStatus::Fail:
      return "Fail";
    case ProgressionStatus::Undefined:
      break;
  }
  return "Undefined";
}

}  // namespace

void Orvelant::LevelStarted(int level, const EventParameters& parameters) {
  RecordOrvelant("LevelStarted", level, parameters);
}
void Orvelant::LevelCompleted(int level, const EventParameters& parameters) {
  RecordOrvelant("LevelCompleted", level, parameters);
}
void Orvelant::LevelFailed(int level, const EventParameters& parameters) {
  RecordOrvelant("LevelFailed", level, parameters);
}
void Orvelant::Event(const std::string& type, int level, const EventParameters& parameters) {
  RecordOrvelant(type, level, parameters);
}

void AnalyticsSdk::Initialize() { PublisherEvents::Instance().Record({"sdk", "analytics.initialize", {}, {}}); }

void AnalyticsSdk::NewProgressionEvent(ProgressionStatus status, const std::string& name) {
  PublisherEvents::Instance().Record({"progression", name, {}, {{"status", NameOf(status)}}});
}

void AttributionSdk::TrackEvent(const std::string& eventToken) {
  PublisherEvents::Instance().Record({"attribution", eventToken, {}, {}});
}

void SocialSdk::Init(const std::function<void()>& onInitComplete, const std::function<void(bool)>& /*onHide*/) {
  PublisherEvents::Instance().Record({"sdk", "social.initialize", {}, {}});
  if (onInitComplete) onInitComplete();
}

void SdkManager::onCreate() {
  AnalyticsSdk::Initialize();
  SocialSdk::Init([] {}, [](bool) {});
}

}  // namespace jamless
