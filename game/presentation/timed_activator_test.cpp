/*
 * Runs the activator in a real engine, frame by frame, and checks when each kind of entry takes
 * effect. The fixture builds one object for each action and a listener that counts messages; a
 * separate test registers its own scenes to watch a reload.
 */
#include "game/presentation/timed_activator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"

namespace jamless {
namespace {

constexpr float kFrame = 0.1f;

// Counts the messages it is sent.
class Listener : public engine::ComponentOf<Listener> {
 public:
  bool receive(std::string_view message) override {
    if (message != "Wave") return false;
    ++waves;
    return true;
  }
  int waves = 0;
};

class TimedActivatorTest : public ::testing::Test {
 protected:
  TimedActivatorTest() {
    hidden.setActive(false);
    listener = &waving.addComponent<Listener>();
  }

  // Plays `seconds` of real time in frames of kFrame.
  void Play(float seconds) {
    // The quotient of two floats can miss a whole number by a little, so it is rounded rather than
    // cut off: 0.3 / 0.1 must give three frames.
    for (long i = std::lround(seconds / kFrame); i > 0; --i) engine.advance(kFrame);
  }

  // Declared first, because members are initialised in order and the references below are made
  // from it.
  engine::Engine engine;
  engine::GameObject& hidden = engine.createObject("hidden");
  engine::GameObject& shown = engine.createObject("shown");
  engine::GameObject& doomed = engine.createObject("doomed");
  engine::GameObject& waving = engine.createObject("waving");
  Listener* listener;
  TimedActivator& activator = engine.createObject("activator").addComponent<TimedActivator>();
};

TEST_F(TimedActivatorTest, EachEntryActsOnceItsDelayOfGameTimeHasPassed) {
  using Action = TimedActivator::Action;
  // The delays fall halfway between frames, so small errors in the summed clock cannot move an
  // action to another frame. The checks come at about 0.3, 0.7, 1.2, 1.7 and 3.7 seconds, on both
  // sides of each delay.
  activator.AddEntry({hidden, "", Action::Activate, 0.45f});
  activator.AddEntry({shown, "", Action::Deactivate, 0.95f});
  activator.AddEntry({doomed, "", Action::Destroy, 0.95f});
  activator.AddEntry({waving, "Wave", Action::Call, 1.45f});
  const engine::Ref<engine::GameObject> doomedRef(doomed);
  Play(0.3f);
  EXPECT_FALSE(hidden.activeSelf());
  Play(0.4f);
  EXPECT_TRUE(hidden.activeSelf());
  EXPECT_TRUE(shown.activeSelf());
  EXPECT_TRUE(doomedRef);
  Play(0.5f);
  EXPECT_FALSE(shown.activeSelf());
  EXPECT_FALSE(doomedRef);
  EXPECT_EQ(listener->waves, 0);
  Play(0.5f);
  EXPECT_EQ(listener->waves, 1);
  // Long enough to show that the call does not repeat.
  Play(2);
  EXPECT_EQ(listener->waves, 1);
}

TEST_F(TimedActivatorTest, APausedGameHoldsTheEntriesBack) {
  activator.AddEntry({hidden, "", TimedActivator::Action::Activate, 0.5f});
  engine.time().setTimeScale(0);
  Play(3);
  EXPECT_FALSE(hidden.activeSelf());
  engine.time().setTimeScale(1);
  Play(0.8f);
  EXPECT_TRUE(hidden.activeSelf());
}

TEST_F(TimedActivatorTest, EntriesAddedAfterTheStartAndTargetsGoneMeanwhileDoNothing) {
  activator.AddEntry({waving, "Wave", TimedActivator::Action::Call, 0.2f});
  activator.AddEntry({doomed, "", TimedActivator::Action::Deactivate, 0.5f});
  // This frame starts the activator and schedules the two entries above, so the next one comes too
  // late even with a delay of 0.
  engine.advance(kFrame);
  activator.AddEntry({hidden, "", TimedActivator::Action::Activate, 0});
  engine.destroy(doomed);
  Play(2);
  EXPECT_FALSE(hidden.activeSelf());
  EXPECT_EQ(listener->waves, 1);
}

TEST(TimedActivator, ReloadLevelLoadsTheRunningSceneAgain) {
  engine::Engine engine;
  int built = 0;
  engine.registerScene("Splash", [](engine::Engine&) {});
  engine.registerScene("Game", [&built](engine::Engine& e) {
    // Only the first build adds an activator. If each did, the reloaded scene would reload itself
    // again within the ten frames and the count would pass 2.
    if (++built == 1)
      e.createObject("activator").addComponent<TimedActivator>().AddEntry(
          {nullptr, "", TimedActivator::Action::ReloadLevel, 0.3f});
  });
  engine.loadScene("Game");
  for (int i = 0; i < 10; ++i) engine.advance(0.1f);
  EXPECT_EQ(built, 2);
  EXPECT_EQ(engine.sceneName(), "Game");
}

}  // namespace
}  // namespace jamless
