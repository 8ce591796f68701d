#pragma once
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "game/services/publisher_events.h"

namespace jamless {

// The publisher's analytics service. The game passes every parameter set empty.
struct Orvelant {
  static void LevelStarted(int level, const EventParameters& parameters = {});
  static void LevelCompleted(int level, const EventParameters& parameters = {});
  static void LevelFailed(int level, const EventParameters& parameters = {});
  static void Event(const std::string& type, int level, const EventParameters& parameters = {});
};

enum class ProgressionStatus { Undefined, Start, Complete, Fail };

// The published analytics SDK: initialisation and level progression events such as "level-start-7".
struct AnalyticsSdk {
  static void Initialize();
  static void NewProgressionEvent(ProgressionStatus status, const std::string& name);
};

// The published attribution SDK.
struct AttributionSdk {
  static void TrackEvent(const std::string& eventToken);
};

// The published social SDK. Its stand-in completes the initialisation at once and never hides the game.
struct SocialSdk {
  static void Init(const std::function<void()>& onInitComplete, const std::function<void(bool isGameShown)>& onHide);
};

// Starts the published SDKs when created: analytics, then social.
class SdkManager : public engine::ComponentOf<SdkManager> {
 public:
  void onCreate() override;
};

}  // namespace jamless
