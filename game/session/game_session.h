#pragma once
#include <memory>

#include "engine/core/engine.h"
#include "game/session/game_state.h"
#include "game/session/multicast.h"
#include "game/session/play_events.h"
#include "game/session/vibration.h"

namespace jamless {

class AdPolicy;
class AdService;
class BuildMenu;
class HappinessMeter;
class LevelManager;
class RemoteConfigManager;
class RoadDrawingTool;
class RouteController;
class PointCatalogue;
class TrafficController;
class Wallet;

// One per engine: what happened in play, the configuration in force, and the controllers of the scene running,
// which register themselves when they are created (the last one created wins; each reads as null once it is
// gone). A second engine starts with a session of its own.
class GameSession {
 public:
  explicit GameSession(engine::Engine& engine) : engine_(engine) {}
  static GameSession& Of(engine::Engine& engine) { return engine.attached<GameSession>(); }
  // Making the session on a first look changes nothing of the scene, so a const engine may make it too.
  static const GameSession& Of(const engine::Engine& engine) { return Of(const_cast<engine::Engine&>(engine)); }

  // Stamps `what` with the engine's frame and game time and publishes it.
  void publish(Happening what);
  PlayEvents& events() { return events_; }
  const PlayEvents& events() const { return events_; }

  // Null until the game builds one; the steps that read it are skipped or keep their built-in values without it.
  std::shared_ptr<RemoteConfigManager> configuration;

  // The level's player state, kept by the scene's traffic controller; none while the scene has none. Here rather
  // than on the controller so that the cars below it can read it.
  std::optional<PlayerState> playerState;
  // Never null.
  std::shared_ptr<Vibration> vibration = std::make_shared<Vibration>();
  // Set by the road drawing tool while the player traces a road, so that the camera holds still under the finger.
  bool tracingRoad = false;

  // The settings screen's messages: open (true) or close (false) the panel of that name. Buttons and panels do not
  // point at each other; every panel listening decides whether a message is for it.
  Multicast<bool, std::string_view> settingsChannel;
  // The settings menu whose panel button was pressed last, hidden while a panel is open.
  engine::Ref<engine::GameObject> settingsMenu;

  engine::Ref<TrafficController> traffic;
  engine::Ref<RouteController> routes;
  engine::Ref<PointCatalogue> pointCatalogue;
  engine::Ref<RoadDrawingTool> roadDrawingTool;
  engine::Ref<BuildMenu> buildMenu;
  engine::Ref<LevelManager> levelManager;
  engine::Ref<HappinessMeter> happinessMeter;
  engine::Ref<Wallet> wallet;
  engine::Ref<AdService> ads;
  engine::Ref<AdPolicy> adPolicy;

 private:
  engine::Engine& engine_;
  PlayEvents events_;
};

}  // namespace jamless
