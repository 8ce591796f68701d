#pragma once
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "game/services/publisher_events.h"

namespace jamless {

// The publisher services below record each call in the publisher record of `game`'s engine.

// The publisher's analytics service. The game passes every parameter set empty.
struct AnalyticsService {
  static void LevelStarted(engine::Engine& game, int level, const EventParameters& parameters = {});
  static void LevelCompleted(engine::Engine& game, int level, const EventParameters& parameters = {});
  static void LevelFailed(engine::Engine& game, int level, const EventParameters& parameters = {});
  static void Event(engine::Engine& game, const std::string& type, int level, const EventParameters& parameters = {});
};

enum class ProgressionStatus { Undefined, Start, Complete, Fail };

// The published analytics SDK: initialisation and level progression events such as "level-start-7".
struct AnalyticsSdk {
  static void Initialize(engine::Engine& game);
  static void NewProgressionEvent(engine::Engine& game, ProgressionStatus status, const std::string& name);
};

// The published attribution SDK.
struct AttributionSdk {
  static void TrackEvent(engine::Engine& game, const std::string& eventToken);
};

// The published social SDK. Its stand-in completes the initialisation at once and never hides the game.
struct SocialSdk {
  static void Init(engine::Engine& game, const std::function<void()>& onInitComplete,
                   const std::function<void(bool isGameShown)>& onHide);
};

// Starts the published SDKs when created: analytics, then social.
class SdkStarter : public engine::ComponentOf<SdkStarter> {
 public:
  void onCreate() override;
};

}  // namespace jamless
