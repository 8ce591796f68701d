/*
 * Covers the shared variables, the values that stand for a constant or a variable, and the
 * component that records a raised state. Where sharing is the point, the checks write through one
 * holder and read through another.
 */
#include "game/session/shared_variable.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/frame/game_assets.h"

namespace jamless {
namespace {

// Reads the shared level number when its scene is built.
class LevelReader : public engine::ComponentOf<LevelReader> {
 public:
  explicit LevelReader(IntVariable& level) : sharedLevelNumber(SharedValue<int>::Shared(level)) {}
  void onCreate() override { seen = sharedLevelNumber.Value(); }
  SharedValue<int> sharedLevelNumber;
  int seen = 0;
};

TEST(SharedVariable, FollowsItsDefaultUntilWrittenKeepsTheValueAcrossReloadsUntilReEnabled) {
  GameAssets assets;
  engine::Engine engine;
  // The builder captures the assets by reference, so the readers of both loads are bound to the
  // same level variable.
  engine.registerScene(
      "GameScene", [&](engine::Engine& e) { e.createObject("reader").addComponent<LevelReader>(assets.levelNumber); });
  engine.loadScene("GameScene");
  EXPECT_EQ(engine.findFirst<LevelReader>()->seen, 1);

  engine.findFirst<LevelReader>()->sharedLevelNumber.SetValue(7);
  engine.loadScene("GameScene");
  EXPECT_EQ(engine.findFirst<LevelReader>()->seen, 7);

  // The variable still holds the written 7 here; enabling it again must bring back the default of
  // 1.
  assets.levelNumber.OnEnable();
  EXPECT_EQ(assets.levelNumber.Value(), 1);
}

TEST(SharedValue, UsesItsConstantOrItsVariable) {
  IntVariable shared(1);
  SharedValue<int> constant(5);
  // Attaching a variable must not switch the source by itself: 9 stays with the constant, and the
  // variable keeps its 1 and its flag.
  constant.Variable = &shared;
  constant.SetValue(9);
  EXPECT_EQ(constant.Value(), 9);
  EXPECT_EQ(shared.Value(), 1);
  EXPECT_TRUE(shared.isDefault);

  SharedValue<int> first = SharedValue<int>::Shared(shared);
  SharedValue<int> second = SharedValue<int>::Shared(shared);
  first.SetValue(4);
  EXPECT_EQ(second.Value(), 4);

  SharedValue<int> unwired;
  // Told to use a variable but given none, it must still hand back what was written.
  unwired.UseConstant = false;
  unwired.SetValue(3);
  EXPECT_EQ(unwired.Value(), 3);
}

TEST(GameStateRecorder, FollowsTheRaisedState) {
  engine::Engine engine;
  GameStateVariable state(GameState::MainMenu);
  auto& updater = engine.createObject("state").addComponent<GameStateRecorder>();
  updater._gameState = SharedValue<GameState>::Shared(state);
  updater.OnGameState(Boxed(GameState::LevelFail));
  // The second call carries no state, so LevelFail from the first must survive it.
  updater.OnGameState({});
  EXPECT_EQ(state.Value(), GameState::LevelFail);
}

}  // namespace
}  // namespace jamless
