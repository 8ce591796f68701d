/*
 * Checks the light cycle frame by frame and a light head's life as a build site. The cycle tests
 * let LightController run and count the frames before a lamp changes, so they depend on its exact
 * comparisons and on float sums. The site tests call showOffer() and place() and compare markers
 * and colliders, in one case through later switches as well.
 */
#include "game/junctions/traffic_light.h"

#include <gtest/gtest.h>

#include "engine/physics/colliders.h"
#include "engine/render/renderers.h"
#include "game/junctions/junction_fixtures.h"

namespace jamless {
namespace {

using State = TrafficLight::State;
using Group = TrafficLight::Group;

// EngineScene comes first among the bases because LightHeads is built with its engine.
struct LightScene : testing::EngineScene, testing::LightHeads {
  explicit LightScene(float yellowTime = 1) : LightHeads(engine, yellowTime) {}
};

TEST(LightCycle, PhasesRunBGreenYellowAGreenYellowWithTheirFrameCounts) {
  // B's green ends only once its time is strictly exceeded, one frame late; A's and yellow's end on reaching it.
  // With frames of 1/64 s the sums are exact: 17 s plus one frame. At 60 frames a second the float sums of 1/60 fall
  // just short of each yellow second, and the cycle takes 17 s plus two frames.
  struct Case {
    float frame;
    float yellow;
    int bGreen, yellowToA, aGreen, yellowToB;
    int cycleSeconds, cycleExtraFrames;
  };
  // With no yellow time the phase still takes one frame, as a frame moves the lights one state at
  // most. The third row's 15 s are 960 frames plus B's late one and two yellow ones: 641 + 1 + 320
  // + 1 = 963.
  for (const Case& c : {Case{1.0f / 64, 1, 641, 64, 320, 64, 17, 1}, Case{1.0f / 60, 1, 600, 61, 300, 61, 17, 2},
                        Case{1.0f / 64, 0, 641, 1, 320, 1, 15, 3}}) {
    SCOPED_TRACE(::testing::Message() << "frame " << c.frame << ", yellow " << c.yellow);
    LightScene scene(c.yellow);
    TrafficLight& a = scene.head(Group::A);
    TrafficLight& b = scene.head(Group::B);
    TrafficLight& other = scene.head(Group::C);
    // A frame of no length sets the first lamps and adds no time, so the counts below start from
    // zero.
    scene.engine.advance(0);
    EXPECT_EQ(a.state, State::red);
    EXPECT_EQ(b.state, State::green);
    EXPECT_EQ(LightScene::sprite(a), "red");
    EXPECT_EQ(LightScene::sprite(b), "green");

    struct Phase {
      int frames;
      State a, b, other;
      const char *aSprite, *bSprite;
    };
    // Each row holds the lamps after its phase ends. Group C is left alone by onStart and begins
    // at yellow2, so four switches bring it round to yellow2 again.
    const Phase phases[] = {{c.bGreen, State::yellow, State::yellow2, State::red, "yellow", "yellow"},
                            {c.yellowToA, State::green, State::red, State::yellow, "green", "red"},
                            {c.aGreen, State::yellow2, State::yellow, State::green, "yellow", "yellow"},
                            {c.yellowToB, State::red, State::green, State::yellow2, "red", "green"}};
    int cycle = 0;
    for (const Phase& phase : phases) {
      // Every switch moves all the lights, so A's changes mark the end of B's phases too.
      EXPECT_EQ(scene.framesUntilChange(a, c.frame), phase.frames);
      cycle += phase.frames;
      EXPECT_EQ(a.state, phase.a);
      EXPECT_EQ(b.state, phase.b);
      EXPECT_EQ(other.state, phase.other);
      EXPECT_EQ(LightScene::sprite(a), phase.aSprite);
      EXPECT_EQ(LightScene::sprite(b), phase.bSprite);
    }
    // Adding half before the cast rounds to the nearest frame, so a quotient a little under 1020
    // does not become 1019.
    EXPECT_EQ(cycle, static_cast<int>(c.cycleSeconds / c.frame + 0.5f) + c.cycleExtraFrames);
  }
}

TEST(LightCycle, ALongerGreenTimeExtendsTheRunningPhase) {
  LightScene scene(0);
  TrafficLight& a = scene.head(Group::A);
  scene.head(Group::B);
  scene.controller.greenSecondsB = 0;
  scene.run(3);  // B's green, the yellow frame and A's first green frame
  ASSERT_EQ(a.state, State::green);
  scene.run(64 * 4);
  scene.controller.setGreenSeconds(a, 20);
  EXPECT_EQ(scene.controller.greenSecondsA, 20);
  // 257 of the 1280 frames are already spent, so 1023 remain: a new limit keeps the time already
  // counted.
  EXPECT_EQ(1 + 64 * 4 + scene.framesUntilChange(a, testing::kFrame), 64 * 20);
  EXPECT_EQ(a.state, State::yellow2);
}

TEST(LightCycle, APopUpsGreenTimeGoesToGroupAForAnALightAndToGroupBOtherwise) {
  for (Group group : {Group::A, Group::B, Group::C}) {
    LightScene scene;
    scene.controller.setGreenSeconds(scene.head(group), 7);
    EXPECT_EQ(scene.controller.greenSecondsA, group == Group::A ? 7 : 5);
    EXPECT_EQ(scene.controller.greenSecondsB, group == Group::A ? 10 : 7);
  }
}

TEST(LightCycle, ASecondEntrysLightsKeepTheirFirstLamps) {
  LightScene scene(0);
  scene.head(Group::A);
  scene.head(Group::B);
  TrafficLight& a = scene.head(Group::A, 1);
  TrafficLight& b = scene.head(Group::B, 1);
  TrafficLight& other = scene.head(Group::C, 1);
  // Forty seconds hold two full cycles of just over 15 s on the first entry, enough for a stray
  // switch to show.
  for (int second = 0; second < 40; ++second) {
    scene.runSeconds(1);
    ASSERT_EQ(a.state, State::red);
    ASSERT_EQ(b.state, State::green);
    ASSERT_EQ(other.state, State::yellow2);
  }
}

TEST(TrafficLightSite, OfferingWithdrawingAndPlacing) {
  LightScene scene;
  TrafficLight& light = scene.head(Group::A);
  auto& tap = *light.gameObject().getComponent<engine::CapsuleCollider>();
  scene.run(1);
  EXPECT_FALSE(tap.enabled());
  EXPECT_FALSE(light.lamp->activeSelf());
  // The list ends on true so that place() starts from an offered site with its tap collider on.
  for (bool offered : {true, false, true}) {
    SCOPED_TRACE(offered);
    light.isOffered = offered;
    light.showOffer();
    EXPECT_EQ(light.arrow->activeSelf(), offered);
    EXPECT_EQ(light.pointer->activeSelf(), offered);
    EXPECT_EQ(tap.enabled(), offered);
  }
  EXPECT_TRUE(light.buildBox->enabled());
  light.place();
  EXPECT_TRUE(light.isPlaced);
  EXPECT_FALSE(light.buildBox->enabled());
  EXPECT_FALSE(light.arrow->activeSelf());
  EXPECT_FALSE(light.pointer->activeSelf());
  EXPECT_TRUE(light.lamp->activeSelf());
  EXPECT_TRUE(tap.enabled());  // the pop-up menu opens from it
}

TEST(TrafficLightSite, APlacedLightsStopColliderIsOnWhileRedOrYellowAndAnUnplacedOnesNever) {
  // Placed in each lamp state of group A, then followed through the next switches.
  const State states[] = {State::red, State::yellow, State::green, State::yellow2};
  // -1 leaves the light unplaced, as the control case.
  for (int placedIn = -1; placedIn < 4; ++placedIn) {
    SCOPED_TRACE(placedIn);
    LightScene scene(0);
    TrafficLight& light = scene.head(Group::A);
    scene.head(Group::B);
    scene.controller.greenSecondsB = 2;
    scene.controller.greenSecondsA = 2;
    scene.run(1);
    if (placedIn >= 0) {
      while (light.state != states[placedIn]) scene.run(1);
      light.place();
      // place() turns the collider on for red alone; a light placed while yellow waits for the
      // next switch to set it.
      EXPECT_EQ(light.stopCollider->enabled(), light.state == State::red);
    }
    for (int change = 0; change < 5; ++change) {
      scene.framesUntilChange(light, testing::kFrame);
      EXPECT_EQ(light.stopCollider->enabled(),
                placedIn >= 0 && (light.state == State::red || light.state == State::yellow));
    }
  }
}

}  // namespace
}  // namespace jamless
