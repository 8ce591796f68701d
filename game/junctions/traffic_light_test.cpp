#include "game/junctions/traffic_light.h"

#include <gtest/gtest.h>

#include "engine/physics/colliders.h"
#include "engine/render/renderers.h"
#include "game/traffic/traffic_test_scene.h"

namespace jamless {
namespace {

using Type = TrafficLight::Type;
using Group = TrafficLight::LightType;

// A junction's light controller with one entry of light heads. Each head stands on the lane of a car at the origin
// (body at x = 2.2, ray along +z): its stop collider 3 units ahead at the ray's height, its tap capsule off the road.
struct LightScene : testing::TrafficScene {
  LightController& controller = engine.createObject("Lights").addComponent<LightController>();

  explicit LightScene(float yellowTime = 1) {
    controller.YellowLightTime = yellowTime;
    controller.allJunctionsAndLights.emplace_back();
  }
  TrafficLight& head(Group group, int entry = 0) {
    engine::GameObject& site = controller.gameObject().createChild("TrafficLight");
    site.setTag("LightBuild");
    site.transform().setPosition({2.2f, 0, 3.5f});
    auto& light = site.addComponent<TrafficLight>();
    light.lightType = group;
    light.type = Type::yellow2;  // the controller decides A and B
    light.sprites = {"red", "green", "yellow"};
    auto& tap = site.addComponent<engine::CapsuleCollider>();
    tap.setCenter({6, 2, 0});
    auto& stop = site.addComponent<engine::BoxCollider>();
    stop.setSize({3, 4, 1});
    stop.setCenter({0, 2, 0});
    stop.setEnabled(false);
    light.colliderForCar = &stop;
    light.lightObject = &site.createChild("Light");
    light.lightObject->createChild("Lamp").addComponent<engine::SpriteRenderer>();
    light.lightBox = &site.createChild("Box").addComponent<engine::MeshRenderer>();
    light.arrow = &site.createChild("Arrow");
    light.pointer = &site.createChild("Pointer");
    if (entry >= static_cast<int>(controller.allJunctionsAndLights.size()))
      controller.allJunctionsAndLights.resize(entry + 1);
    controller.allJunctionsAndLights[entry].allLights.emplace_back(light);
    return light;
  }
  static const std::string& sprite(const TrafficLight& light) {
    return light.lightObject->child(0)->getComponent<engine::SpriteRenderer>()->sprite();
  }
  // Frames until `light` changes its lamp, the changing frame included.
  int framesUntilChange(const TrafficLight& light, float frame) {
    const Type before = light.type;
    int frames = 0;
    while (light.type == before && frames < 100000) {
      engine.advance(frame);
      ++frames;
    }
    return frames;
  }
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
  for (const Case& c : {Case{1.0f / 64, 1, 641, 64, 320, 64, 17, 1}, Case{1.0f / 60, 1, 600, 61, 300, 61, 17, 2},
                        Case{1.0f / 64, 0, 641, 1, 320, 1, 15, 3}}) {
    SCOPED_TRACE(::testing::Message() << "frame " << c.frame << ", yellow " << c.yellow);
    LightScene scene(c.yellow);
    TrafficLight& a = scene.head(Group::A);
    TrafficLight& b = scene.head(Group::B);
    TrafficLight& other = scene.head(Group::C);
    scene.engine.advance(0);
    EXPECT_EQ(a.type, Type::red);
    EXPECT_EQ(b.type, Type::green);
    EXPECT_EQ(LightScene::sprite(a), "red");
    EXPECT_EQ(LightScene::sprite(b), "green");

    struct Phase {
      int frames;
      Type a, b, other;
      const char *aSprite, *bSprite;
    };
    const Phase phases[] = {{c.bGreen, Type::yellow, Type::yellow2, Type::red, "yellow", "yellow"},
                            {c.yellowToA, Type::green, Type::red, Type::yellow, "green", "red"},
                            {c.aGreen, Type::yellow2, Type::yellow, Type::green, "yellow", "yellow"},
                            {c.yellowToB, Type::red, Type::green, Type::yellow2, "red", "green"}};
    int cycle = 0;
    for (const Phase& phase : phases) {
      EXPECT_EQ(scene.framesUntilChange(a, c.frame), phase.frames);
      cycle += phase.frames;
      EXPECT_EQ(a.type, phase.a);
      EXPECT_EQ(b.type, phase.b);
      EXPECT_EQ(other.type, phase.other);
      EXPECT_EQ(LightScene::sprite(a), phase.aSprite);
      EXPECT_EQ(LightScene::sprite(b), phase.bSprite);
    }
    EXPECT_EQ(cycle, static_cast<int>(c.cycleSeconds / c.frame + 0.5f) + c.cycleExtraFrames);
  }
}

TEST(LightCycle, ALongerGreenTimeExtendsTheRunningPhase) {
  LightScene scene(0);
  TrafficLight& a = scene.head(Group::A);
  scene.head(Group::B);
  scene.controller.BTypeLightGreenTime = 0;
  scene.run(3);  // B's green, the yellow frame and A's first green frame
  ASSERT_EQ(a.type, Type::green);
  scene.run(64 * 4);
  scene.controller.SetGreenTime(a, 20);
  EXPECT_EQ(scene.controller.ATypeLightGreenTime, 20);
  EXPECT_EQ(1 + 64 * 4 + scene.framesUntilChange(a, testing::kFrame), 64 * 20);
  EXPECT_EQ(a.type, Type::yellow2);
}

TEST(LightCycle, APopUpsGreenTimeGoesToGroupAForAnALightAndToGroupBOtherwise) {
  for (Group group : {Group::A, Group::B, Group::C}) {
    LightScene scene;
    scene.controller.SetGreenTime(scene.head(group), 7);
    EXPECT_EQ(scene.controller.ATypeLightGreenTime, group == Group::A ? 7 : 5);
    EXPECT_EQ(scene.controller.BTypeLightGreenTime, group == Group::A ? 10 : 7);
  }
}

TEST(LightCycle, ASecondEntrysLightsKeepTheirFirstLamps) {
  LightScene scene(0);
  scene.head(Group::A);
  scene.head(Group::B);
  TrafficLight& a = scene.head(Group::A, 1);
  TrafficLight& b = scene.head(Group::B, 1);
  TrafficLight& other = scene.head(Group::C, 1);
  for (int second = 0; second < 40; ++second) {
    scene.runSeconds(1);
    ASSERT_EQ(a.type, Type::red);
    ASSERT_EQ(b.type, Type::green);
    ASSERT_EQ(other.type, Type::yellow2);
  }
}

TEST(TrafficLightSite, OfferingWithdrawingAndPlacing) {
  LightScene scene;
  TrafficLight& light = scene.head(Group::A);
  auto& tap = *light.gameObject().getComponent<engine::CapsuleCollider>();
  scene.run(1);
  EXPECT_FALSE(tap.enabled());
  EXPECT_FALSE(light.lightObject->activeSelf());
  for (bool offered : {true, false, true}) {
    SCOPED_TRACE(offered);
    light.isCreateActivate = offered;
    light.SetFirstSettings();
    EXPECT_EQ(light.arrow->activeSelf(), offered);
    EXPECT_EQ(light.pointer->activeSelf(), offered);
    EXPECT_EQ(tap.enabled(), offered);
  }
  EXPECT_TRUE(light.lightBox->enabled());
  light.Place();
  EXPECT_TRUE(light.isActivate);
  EXPECT_FALSE(light.lightBox->enabled());
  EXPECT_FALSE(light.arrow->activeSelf());
  EXPECT_FALSE(light.pointer->activeSelf());
  EXPECT_TRUE(light.lightObject->activeSelf());
  EXPECT_TRUE(tap.enabled());  // the pop-up menu opens from it
}

TEST(TrafficLightSite, APlacedLightsStopColliderIsOnWhileRedOrYellowAndAnUnplacedOnesNever) {
  // Placed in each lamp state of group A, then followed through the next switches.
  const Type states[] = {Type::red, Type::yellow, Type::green, Type::yellow2};
  for (int placedIn = -1; placedIn < 4; ++placedIn) {
    SCOPED_TRACE(placedIn);
    LightScene scene(0);
    TrafficLight& light = scene.head(Group::A);
    scene.head(Group::B);
    scene.controller.BTypeLightGreenTime = 2;
    scene.controller.ATypeLightGreenTime = 2;
    scene.run(1);
    if (placedIn >= 0) {
      while (light.type != states[placedIn]) scene.run(1);
      light.Place();
      EXPECT_EQ(light.colliderForCar->enabled(), light.type == Type::red);
    }
    for (int change = 0; change < 5; ++change) {
      scene.framesUntilChange(light, testing::kFrame);
      EXPECT_EQ(light.colliderForCar->enabled(),
                placedIn >= 0 && (light.type == Type::red || light.type == Type::yellow));
    }
  }
}

TEST(TrafficLightSite, APlacedRedLightStopsACarUntilGreenAndAnUnplacedOneNever) {
  for (bool placed : {false, true}) {
    SCOPED_TRACE(placed);
    LightScene scene;
    TrafficLight& light = scene.head(Group::A);
    scene.head(Group::B);
    CarControllerNew& car = scene.addCar();
    scene.run(1);
    if (placed) light.Place();
    scene.run(1);
    EXPECT_EQ(car.followSpeed(), placed ? 0 : car.carSpeed);
    EXPECT_EQ(car.IsLight2, placed);
    while (light.type != Type::green) scene.run(1);
    scene.run(2);
    EXPECT_EQ(car.followSpeed(), car.carSpeed);
  }
}

}  // namespace
}  // namespace jamless
