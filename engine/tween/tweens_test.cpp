/*
 * Runs tweens on a real engine, frame by frame, and checks the values they leave on a transform or
 * hand to a callback. The fixture gives each test a fresh engine with one object; a test starts
 * tweens, advances some seconds and compares with values worked out by hand. Clock, time scale and
 * target carry over from step to step within a test, so an expectation can depend on the runs
 * before it. The shake test builds its own engines to vary the seed.
 */
#include "engine/tween/tweens.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace engine {
namespace {

constexpr float kFrame = 0.25f;  // exact in binary, so loop boundaries fall on frames

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TweenTest : public ::testing::Test {
 protected:
  TweenTest() { target.setPosition(kStart); }
  void run(float seconds, float frame = kFrame) {
    // Rounding keeps a quotient a hair below a whole number from losing a frame: 0.3125 s in
    // frames of 1/16 s makes 5 advances.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / frame)); ++i) engine.advance(frame);
  }

  static constexpr glm::vec3 kStart{1, 2, 3};
  // Must stay above the two references below: members are initialised in declaration order, and
  // both are taken from it.
  Engine engine{7};
  Tweens& tweens = engine.tweens();
  Transform& target = engine.createObject("target").transform();
};

TEST_F(TweenTest, EachKindEndsAtItsEndValue) {
  struct Case {
    const char* name;
    std::function<Tween(Tweens&, Transform&)> make;
    glm::vec3 position;
    glm::vec3 scale;
  };
  const std::vector<Case> cases{
      {"move",
       [](Tweens& t, Transform& x) {
         return t.move(x, {4, 5, 6}, 1.0f);
       },
       {4, 5, 6},
       {1, 1, 1}},
      {"move local",
       [](Tweens& t, Transform& x) {
         return t.moveLocal(x, {0, 1, 0}, 1.0f);
       },
       {0, 1, 0},
       {1, 1, 1}},
      {"scale",
       [](Tweens& t, Transform& x) {
         return t.scale(x, {2, 3, 4}, 1.0f);
       },
       kStart,
       {2, 3, 4}},
      {"punch position",
       [](Tweens& t, Transform& x) {
         return t.punchPosition(x, {0, 3, 0}, 1.0f, 4);
       },
       kStart,
       {1, 1, 1}},
      {"punch scale",
       [](Tweens& t, Transform& x) {
         return t.punchScale(x, {0.25f, 0.25f, 0.25f}, 1.0f, 10, 0.5f);
       },
       kStart,
       {1, 1, 1}},
      {"shake position",
       [](Tweens& t, Transform& x) {
         return t.shakePosition(x, 1.0f, {30, 30, 0});
       },
       kStart,
       {1, 1, 1}},
      {"shake scale",
       [](Tweens& t, Transform& x) {
         return t.shakeScale(x, 1.0f, {1, 1, 1}, 4, 30, false);
       },
       kStart,
       {1, 1, 1}},
      {"path",
       [](Tweens& t, Transform& x) {
         return t.path(x, {{1, 2, 8}, {6, 2, 8}}, 1.0f);
       },
       {6, 2, 8},
       {1, 1, 1}},
      {"value",
       [](Tweens& t, Transform& x) { return t.value(0.0f, 7.0f, 1.0f, [&x](float v) {
                                       x.setPosition({v, 2, 3});
                                     }); },
       {7, 2, 3},
       {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one target, so each first undoes what the last one left, such as the path's
    // end at (6, 2, 8).
    target.setPosition(kStart);
    target.setLocalScale({1, 1, 1});
    int completed = 0;
    Tween tween = c.make(tweens, target).onComplete([&] { ++completed; });
    // Five frames here and eleven below make sixteen of 1/16 s, exactly the second each tween
    // lasts.
    run(0.3125f, 1.0f / 16);
    const bool moved =
        glm::distance(target.position(), kStart) > 1e-3f || glm::distance(target.localScale(), glm::vec3(1)) > 1e-3f;
    EXPECT_TRUE(moved);
    EXPECT_TRUE(tween.isPlaying());
    run(0.6875f, 1.0f / 16);
    expectNear(target.position(), c.position);
    expectNear(target.localScale(), c.scale);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tween.isActive());
    EXPECT_EQ(tweens.count(), 0);
  }
}

TEST_F(TweenTest, EasingsShapeTheWayButNotTheEnd) {
  struct Case {
    Ease ease;
    float atQuarter;
    float atHalf;
  };
  // OutQuart is 1 - (1 - t)^4: 1 - 0.75^4 = 0.68359375 at a quarter and 1 - 0.5^4 = 0.9375 at
  // half. InOutBack first pulls back, hence the value below 0.
  for (const Case& c : {Case{Ease::Linear, 0.25f, 0.5f}, Case{Ease::OutQuart, 0.68359375f, 0.9375f},
                        Case{Ease::InOutBack, -0.0996818f, 0.5f}}) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    float value = -1.0f;
    tweens.value(0.0f, 1.0f, 1.0f, [&](float v) { value = v; }).setEase(c.ease);
    run(0.25f);
    EXPECT_NEAR(value, c.atQuarter, 1e-5f);
    run(0.25f);
    EXPECT_NEAR(value, c.atHalf, 1e-5f);
    run(0.5f);
    EXPECT_EQ(value, 1.0f);
  }
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
  std::vector<float> restart;
  std::vector<float> yoyo;
  int completed = 0;
  tweens.value(0, 1, 1.0f, [&](float v) { restart.push_back(v); }).setLoops(3).onComplete([&] { ++completed; });
  tweens.value(0, 1, 1.0f, [&](float v) { yoyo.push_back(v); }).setLoops(2, LoopType::Yoyo);
  // At 1.25 s both are a quarter into their second loop: the restarting one reads 0.25, the yoyo
  // runs backwards and reads 1 - 0.25.
  run(1.25f);
  EXPECT_EQ(restart.back(), 0.25f);
  EXPECT_EQ(yoyo.back(), 0.75f);
  run(1.0f);
  EXPECT_EQ(yoyo.back(), 0.0f);  // two yoyo loops end where they began
  EXPECT_EQ(completed, 0);
  // The third loop ends at 3 s; completion is reported once for the whole tween, not once per
  // loop.
  run(0.75f);
  EXPECT_EQ(restart.back(), 1.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(tweens.count(), 0);
}

TEST_F(TweenTest, EndlessPathRestartsAndReportsEachLegInOrder) {
  // As a walker does: it stands on the first waypoint, so the first leg has no length.
  target.setPosition({0, 0, 0});
  std::vector<int> legs;
  // The legs measure 0, 1 and 1, so 2 s a round means one unit a second. At 1.5 s the walker is
  // halfway along the last leg; at 2.25 s it has jumped back to the start and gone 0.25 along the
  // second.
  Tween walk = tweens.path(target, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, 2.0f).setLoops(-1).onWaypointChange([&](int i) {
    legs.push_back(i);
  });
  run(0.5f);
  expectNear(target.position(), {0.5f, 0, 0});
  run(1.0f);
  expectNear(target.position(), {1, 0, 0.5f});
  run(0.75f);
  expectNear(target.position(), {0.25f, 0, 0});
  // The leg without length is still reported, in the first round and again in the second.
  EXPECT_EQ(legs, (std::vector<int>{0, 1, 2, 0, 1}));
  run(20.0f);
  EXPECT_TRUE(walk.isPlaying());
  walk.kill();
  EXPECT_FALSE(walk.isActive());
}

TEST_F(TweenTest, KillRewindPauseAndPlay) {
  int completed = 0;
  Tween stopped = tweens.move(target, {9, 2, 3}, 1.0f).onComplete([&] { ++completed; });
  run(0.5f);
  stopped.kill();
  run(1.0f);
  // Halfway from 1 to 9: a plain kill leaves the target where it is and does not run the
  // completion handler.
  expectNear(target.position(), {5, 2, 3});
  EXPECT_EQ(completed, 0);

  Tween finished = tweens.move(target, {7, 2, 3}, 1.0f).onComplete([&] { ++completed; });
  run(0.25f);
  finished.kill(true);
  // With true, the kill jumps to the end value and completes, though only a quarter of the time
  // had passed.
  expectNear(target.position(), {7, 2, 3});
  EXPECT_EQ(completed, 1);

  Tween paused = tweens.move(target, {11, 2, 3}, 1.0f);
  run(0.5f);
  paused.pause();
  run(1.0f);
  expectNear(target.position(), {9, 2, 3});
  EXPECT_TRUE(paused.isActive());
  EXPECT_FALSE(paused.isPlaying());
  // Resumes from the held point: half of the way from 7 to 11 is left, so half a second finishes
  // it.
  paused.play();
  run(0.5f);
  expectNear(target.position(), {11, 2, 3});

  Tween grow = tweens.scale(target, {3, 3, 3}, 1.0f);
  Tween punch = tweens.punchPosition(target, {0, 1, 0}, 1.0f);
  run(0.25f);
  tweens.rewind(target);  // both, back to where they began, and held
  expectNear(target.localScale(), {1, 1, 1});
  expectNear(target.position(), {11, 2, 3});
  run(1.0f);
  expectNear(target.localScale(), {1, 1, 1});
  EXPECT_FALSE(grow.isPlaying());
  grow.play();
  // A full second is needed again, because the rewind also took back the quarter already played.
  run(1.0f);
  expectNear(target.localScale(), {3, 3, 3});
  EXPECT_TRUE(punch.isActive());
}

TEST_F(TweenTest, ScaledTweensFollowTheTimeScaleAndRealOnesDoNot) {
  struct Case {
    float timeScale;
    float seconds;
    float scaled;
    float real;
  };
  // In 0.25 s at time scale 2 the scaled tween covers 0.5 and the real one 0.25. At scale 0 the
  // scaled one stays at its start value.
  for (const Case& c : {Case{0.0f, 1.0f, 0.0f, 1.0f}, Case{2.0f, 0.25f, 0.5f, 0.25f}}) {
    SCOPED_TRACE(c.timeScale);
    float scaled = -1.0f;
    float real = -1.0f;
    tweens.value(0, 1, 1.0f, [&](float v) { scaled = v; });
    tweens.value(0, 1, 1.0f, [&](float v) { real = v; }).setRealTime();
    engine.time().setTimeScale(c.timeScale);
    run(c.seconds);
    EXPECT_EQ(scaled, c.scaled);
    EXPECT_EQ(real, c.real);
  }
}

TEST_F(TweenTest, DelaysTakeStartValuesLateAndCallsMadeInAFrameStartNextFrame) {
  tweens.move(target, {1, 2, 13}, 1.0f).setDelay(0.5f);
  run(0.25f);
  target.setPosition({1, 2, 5});  // moved during the delay: the tween starts from here
  run(0.75f);
  // One second has passed, half of it delay, so the tween is halfway from 5 to 13. A start value
  // taken at creation, 3, would give 8.
  expectNear(target.position(), {1, 2, 9});

  std::vector<double> calls;
  tweens.delayedCall(0.5f, [&] {
    calls.push_back(engine.time().time());
    tweens.delayedCall(0.5f, [&] { calls.push_back(engine.time().time()); });
  });
  run(2.0f);
  // The clock stood at 1.0 when the outer call was made. The inner one is made during the frame
  // that ends at 1.5 and does not count that frame, or it would run at 1.75.
  EXPECT_EQ(calls, (std::vector<double>{1.5, 2.0}));
}

TEST_F(TweenTest, EndsSilentlyWithItsTargetOrItsLink) {
  int completed = 0;
  GameObject& doomed = engine.createObject("diamond");
  Tween flight = tweens.move(doomed.transform(), {0, 0, 10}, 1.0f).onComplete([&] { ++completed; });
  struct Owner : ComponentOf<Owner> {};
  Owner& owner = engine.createObject("panel").addComponent<Owner>();
  // A delayed call has no target of its own; the link is what ties its life to the owner.
  tweens.delayedCall(1.0f, [&] { ++completed; }).setLink(owner);
  run(0.25f);
  engine.destroy(doomed);
  engine.destroy(owner.gameObject());
  run(1.0f);
  EXPECT_FALSE(flight.isActive());
  // On a live tween this would run the completion handler; on one that has already ended it must
  // do nothing.
  flight.kill(true);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(tweens.count(), 0);
}

TEST(TweenShake, SameSeedSameShakeWithinStrength) {
  const auto shakeAt = [](std::uint64_t seed, float seconds) {
    // A new engine for each call leaves the seed as the only difference between two shakes.
    Engine engine(seed);
    Transform& notice = engine.createObject("notice").transform();
    engine.tweens().shakePosition(notice, 0.9f, {30, 30, 0}, 10, 90, true);
    for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.05f)); ++i) engine.advance(0.05f);
    return notice.position();
  };
  // Six frames into a 0.9 s shake, so it is still moving when read.
  const glm::vec3 first = shakeAt(3, 0.3f);
  EXPECT_EQ(first, shakeAt(3, 0.3f));
  EXPECT_NE(first, shakeAt(4, 0.3f));
  EXPECT_LE(std::abs(first.x), 30.0f);
  EXPECT_LE(std::abs(first.y), 30.0f);
  // The strength on z is 0, so that axis must not move at all.
  EXPECT_EQ(first.z, 0.0f);
}

}  // namespace
}  // namespace engine
