/*
 * Checks how the controller walks a pattern, by moving the newest car by hand and watching which
 * frame creates the next one. SpawnScene builds the targets, the spawner and the controller and
 * sets the pattern before any frame runs, because onStart reads the targets then.
 * frameWithNewestAt is the basic step: place the newest car, run one frame, report the target of a
 * car created in it. expectCarAt uses it twice to find the exact distance at which a token comes
 * due. The last test calls the spawner directly and runs no frames.
 */
#include "game/traffic/spawn_point_controller.h"

#include <gtest/gtest.h>

#include "game/roads/car_spawner.h"
#include "game/traffic/car.h"
#include "game/traffic/traffic_test_scene.h"

namespace jamless {
namespace {

using testing::kFrame;
using testing::TrafficScene;

// A spawn point "A" sending cars to "B" and "C". Its spawner has no road, so cars stay where the test puts them.
struct SpawnScene : TrafficScene {
  CarSpawner* spawner = nullptr;
  SpawnPointController* control = nullptr;
  engine::Transform* b = nullptr;
  engine::Transform* c = nullptr;

  explicit SpawnScene(const std::string& pattern, int maxCars = 50) {
    b = &target("B");
    c = &target("C");
    engine::GameObject& a = engine.createObject("A");
    spawner = &a.addComponent<CarSpawner>();
    spawner->carTemplate = car->root();
    spawner->maxCars = maxCars;
    control = &a.addComponent<SpawnPointController>();
    control->waitBy = SpawnPointController::WaitBy::spacing;
    control->pattern = SpawnPointController::splitPattern(pattern);
    // Equal bounds make the pause exactly 1 s, so runSeconds(1) ends on the very frame that leaves
    // it.
    control->loopDelayMinSeconds = control->loopDelayMaxSeconds = 1;
    control->targetNames = {pairOf(*b), pairOf(*c)};
  }
  engine::Transform& target(const std::string& letter) {
    engine::GameObject& object = engine.createObject(letter);
    auto& pair = object.addComponent<SpawnPointName>();
    pair.letter = letter;
    pair.spawnPoint = object.transform();
    return object.transform();
  }
  static SpawnPointName* pairOf(engine::Transform& target) {
    return target.gameObject().getComponent<SpawnPointName>();
  }

  int carCount() const { return static_cast<int>(spawner->cars.size()); }
  engine::Transform* newestTarget() const { return spawner->cars.back()->gameObject().getComponent<Car>()->target(); }
  // Puts the newest car `distance` away from the spawner and runs a frame; the target of a car created then.
  engine::Transform* frameWithNewestAt(float distance) {
    // A new car is recognised by the list having grown, so a test that removes cars must do it
    // before this call, not during its frame.
    const int before = carCount();
    // The spawner is never moved, so x alone is the distance it measures.
    if (before > 0) spawner->cars.back()->setPosition({distance, 0, 0});
    engine.advance(kFrame);
    return carCount() > before ? newestTarget() : nullptr;
  }
  // Expects no car one unit short of `spacing` and a car to `expected` at it.
  void expectCarAt(float spacing, engine::Transform* expected) {
    SCOPED_TRACE("spacing " + std::to_string(spacing));
    // Both calls place the same car, as the first must not create one; the pair shows that a
    // distance equal to the spacing is already enough.
    EXPECT_EQ(frameWithNewestAt(spacing - 1), nullptr);
    EXPECT_EQ(frameWithNewestAt(spacing), expected);
  }
};

TEST(SpawnPattern, RunsTheTokensBeforeEndOnceThenCyclesTheRest) {
  SpawnScene scene("B20/B30/B15/end/C30/C25/C30/C40");
  EXPECT_EQ(scene.frameWithNewestAt(0), scene.b);  // the first car starts at once
  scene.expectCarAt(30, scene.b);
  scene.expectCarAt(15, scene.b);
  EXPECT_EQ(scene.control->loopStart(), 4);
  for (int cycle = 0; cycle < 2; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    // Cycle 1 has no such step: the check after the pause at the end of cycle 0 has already spent
    // its C30.
    if (cycle == 0) scene.expectCarAt(30, scene.c);
    scene.expectCarAt(25, scene.c);
    scene.expectCarAt(30, scene.c);
    scene.expectCarAt(40, scene.c);
    EXPECT_EQ(scene.control->state(), SpawnPointController::State::waitingLoopDelay);
    // Farther than any spacing drawn below 50, so only the pause holds the next car back.
    scene.spawner->cars.back()->setPosition({100, 0, 0});
    scene.runSeconds(1);
    ASSERT_EQ(scene.control->state(), SpawnPointController::State::waitingToSpawn);
    const int spacing = scene.control->spacing();
    EXPECT_GE(spacing, 20);
    EXPECT_LT(spacing, 50);
    scene.expectCarAt(static_cast<float>(spacing), scene.c);
  }
  EXPECT_EQ(scene.traffic->carsOnMap, 3 + 4 + 4 + 1);  // three to B, two cycles of four to C, one more
}

TEST(SpawnPattern, WithoutEndEveryCycleStartsAtTheFirstTokenWithARandomSpacing) {
  // The 50 never decides a wait: the first car ignores spacing, and after the pause a random
  // spacing takes its place.
  SpawnScene scene("B50/C40/C20/B40/C60");
  EXPECT_EQ(scene.frameWithNewestAt(0), scene.b);
  scene.expectCarAt(40, scene.c);
  scene.expectCarAt(20, scene.c);
  scene.expectCarAt(40, scene.b);
  scene.expectCarAt(60, scene.c);
  scene.spawner->cars.back()->setPosition({100, 0, 0});
  scene.runSeconds(1);
  const int spacing = scene.control->spacing();
  EXPECT_GE(spacing, 20);
  EXPECT_LT(spacing, 50);
  scene.expectCarAt(static_cast<float>(spacing), scene.b);
  scene.expectCarAt(40, scene.c);
}

TEST(SpawnPattern, ATokenWithoutALetterMakesNoCarAndAZeroSpacingIsRandom) {
  SpawnScene scene("B10/25/C30/B10/C0/B10");
  EXPECT_EQ(scene.frameWithNewestAt(0), scene.b);
  // "25" names target "2": no car, and the spacing of "C30" is read as usual.
  EXPECT_EQ(scene.frameWithNewestAt(5), nullptr);
  // "25" came due at 5, the number behind its first character, and using it up moved the spacing
  // on to that of "C30".
  EXPECT_EQ(scene.control->spacing(), 30);
  scene.expectCarAt(30, scene.c);
  scene.expectCarAt(10, scene.b);
  const int spacing = scene.control->spacing();  // for "C0"
  EXPECT_GE(spacing, 20);
  EXPECT_LT(spacing, 50);
  scene.expectCarAt(static_cast<float>(spacing), scene.c);
}

TEST(SpawnPattern, AtTheCapTheDueTokenIsSkippedAndTheSpawnerPauses) {
  // The first two tokens fill the cap of 2, the third is used up without a car, and the fourth,
  // "C10", is the next to make one.
  SpawnScene scene("B10/C10/B10/C10/B10", 2);
  scene.frameWithNewestAt(0);
  scene.expectCarAt(10, scene.c);
  EXPECT_EQ(scene.frameWithNewestAt(10), nullptr);  // "B10" is due at the cap
  EXPECT_EQ(scene.control->state(), SpawnPointController::State::full);
  scene.run(5);
  EXPECT_EQ(scene.carCount(), 2);

  engine::Transform& oldest = *scene.spawner->cars.front();
  // Taking the car off the list is what frees a place under the cap, as the controller compares
  // the list's size with maxCars.
  scene.spawner->forgetCar(oldest);
  scene.engine.destroy(oldest.gameObject());
  EXPECT_EQ(scene.frameWithNewestAt(10), nullptr);  // the pause ends
  EXPECT_EQ(scene.frameWithNewestAt(10), scene.c);  // with the token after the skipped one
}

TEST(SpawnPattern, SkippingTheLastTokenAtTheCapStartsTheLoopDelay) {
  // "B10" fills the cap of 1, so "C10" sets the full state, but the index is then 2 of 2 and the
  // loop delay replaces it in the same frame.
  SpawnScene scene("B10/C10", 1);
  scene.frameWithNewestAt(0);
  EXPECT_EQ(scene.frameWithNewestAt(10), nullptr);
  EXPECT_EQ(scene.control->state(), SpawnPointController::State::waitingLoopDelay);
}

TEST(SpawnPattern, PatternsThatCannotStartMakeNoCarAtAll) {
  // An empty string becomes one empty token, and neither it nor "0" names a target. "X10/B10" has
  // a good second token, but the only attempt at a first car is spent on X.
  for (const char* pattern : {"", "0", "X10/B10"}) {
    SCOPED_TRACE(pattern);
    SpawnScene scene(pattern);
    scene.run(200);
    EXPECT_EQ(scene.carCount(), 0);
    EXPECT_EQ(scene.traffic->carsOnMap, 0);
  }
}

TEST(SpawnPattern, ASpawnerWhoseCarsAllVanishedNeverSpawnsAgain) {
  SpawnScene scene("B10/C10/B10");
  scene.frameWithNewestAt(0);
  engine::Transform& only = *scene.spawner->cars.front();
  scene.spawner->forgetCar(only);
  scene.engine.destroy(only.gameObject());
  // With the list empty only the first-car path is open, and that has been used, so no wait brings
  // another car.
  scene.runSeconds(5);
  EXPECT_EQ(scene.carCount(), 0);
  // The count still holds the one car that was spawned; destroying it did not lower the number.
  EXPECT_EQ(scene.traffic->carsOnMap, 1);
}

TEST(SpawnPattern, ARepeatedTargetLetterEndsTheCatalogue) {
  SpawnScene scene("B10/C10");
  // Renamed before the first frame, because onStart copies the letters into the map. The second
  // "B" is refused and the first keeps its target.
  scene.pairOf(*scene.c)->letter = "B";
  scene.run(1);
  EXPECT_EQ(scene.control->targetByLetter().size(), 1u);
  EXPECT_EQ(scene.control->targetByLetter().at("B").get(), scene.b);
}

TEST(SpawnCar, PlacesTheCarOnTheSpawnersRoadAndCountsIt) {
  for (bool forward : {true, false}) {
    SCOPED_TRACE(forward);
    SpawnScene scene("B10");
    scene.spawner->isForward = forward;
    // Called directly, so neither the pattern nor the spacing plays a part; only isForward differs
    // between the two rounds.
    scene.spawner->spawnCar(scene.b);
    const auto* car = scene.spawner->cars.back()->gameObject().getComponent<Car>();
    EXPECT_EQ(car->spawner(), scene.spawner);
    EXPECT_EQ(car->target(), scene.b);
    EXPECT_EQ(car->body(), forward ? car->rightBody() : car->leftBody());
    EXPECT_EQ(car->rightBody()->gameObject().activeSelf(), forward);
    EXPECT_EQ(car->leftBody()->gameObject().activeSelf(), !forward);
    EXPECT_EQ(car->direction(), forward ? Car::Direction::forward : Car::Direction::backward);
    EXPECT_EQ(scene.traffic->carsOnMap, 1);
  }
}

}  // namespace
}  // namespace jamless
