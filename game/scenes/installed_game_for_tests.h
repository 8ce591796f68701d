/*
 * Gives scene tests a running game without a host: install() sets it up and steps the first frame,
 * after which tests press buttons, step time in fixed frames and read back panels and recorded
 * events. Call install() before the other helpers, since they look up objects in the loaded scene.
 */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"
#include "game/scenes/install_game.h"
#include "game/services/publisher_events.h"
#include "game/session/game_session.h"
#include "game/traffic/initial_traffic_creator.h"

namespace jamless {

// For tests: the game installed as a host installs it, on the game scene's main menu.
class InstalledGame : public ::testing::Test {
 protected:
  // A power of two, so adding up frame times brings in no rounding.
  static constexpr float kFrame = 1.0f / 64.0f;

  void install(const GameOptions& options = {}) {
    game = InstallGame(engine, options);
    engine.advance(kFrame);  // the start-up scene's frame loads the game scene
  }
  bool active(const char* panel) const { return engine.find("Canvas")->findChild(panel)->activeSelf(); }
  void tapWhenTheWarmUpIsOver() {
    const auto* creator = engine.findFirst<InitialTrafficCreator>();
    while (creator->realSecondsLimit - creator->realSecondsElapsed > 0) engine.advance(kFrame);
    engine.find("TapToPlay")->getComponent<engine::Button>()->click();
  }
  int recorded(const std::string& name) {
    const auto& events = PublisherEvents::Of(engine).events();
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const PublisherEvent& e) { return e.name == name; }));
  }
  // Rounds to the nearest whole frame: 0.1 seconds is 6.4 frames and runs 6.
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.advance(kFrame);
  }

  GameSession& session() { return GameSession::Of(engine); }

  // Declared before history, whose initializer already reads the session from it.
  engine::Engine engine;
  EventRecorder history{GameSession::Of(engine).events()};
  std::unique_ptr<Game> game;
};

}  // namespace jamless
