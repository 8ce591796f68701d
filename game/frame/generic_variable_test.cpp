/*
 * Checks the shared variables, the references that read and write through them, and the component
 * that copies a raised state into one. The variables live outside the scene, so a reader built by
 * a later load finds what an earlier one wrote.
 */
#include "game/frame/generic_variable.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/frame/game_assets.h"

namespace jamless {
namespace {

// Reads the shared level number when its scene is built.
class LevelReader : public engine::ComponentOf<LevelReader> {
 public:
  explicit LevelReader(IntVariable& level) : _startLevel(GenericReference<int>::Shared(level)) {}
  void onCreate() override { seen = _startLevel.Value(); }
  GenericReference<int> _startLevel;
  int seen = 0;
};

TEST(GenericVariable, FollowsItsDefaultUntilWrittenKeepsTheValueAcrossReloadsUntilReEnabled) {
  GameAssets assets;
  engine::Engine engine;
  engine.registerScene(
      "GameScene", [&](engine::Engine& e) { e.createObject("reader").addComponent<LevelReader>(assets.startLevel); });
  engine.loadScene("GameScene");
  EXPECT_EQ(engine.findFirst<LevelReader>()->seen, 1);

  // Writes through the component's own reference; the next load builds a new reader, so 7 can only
  // reach it by way of the shared variable.
  engine.findFirst<LevelReader>()->_startLevel.SetValue(7);
  engine.loadScene("GameScene");
  EXPECT_EQ(engine.findFirst<LevelReader>()->seen, 7);

  // Only the flag is set back here; the stored 7 is overwritten with the default at the next
  // Value() call.
  assets.startLevel.OnEnable();
  EXPECT_EQ(assets.startLevel.Value(), 1);
}

TEST(GenericReference, UsesItsConstantOrItsVariable) {
  IntVariable shared(1);
  GenericReference<int> constant(5);
  // A variable is attached but UseConstant stays true, so 9 goes to the constant and the variable
  // is not written.
  constant.Variable = &shared;
  constant.SetValue(9);
  EXPECT_EQ(constant.Value(), 9);
  EXPECT_EQ(shared.Value(), 1);
  EXPECT_TRUE(shared.isDefault);

  GenericReference<int> first = GenericReference<int>::Shared(shared);
  GenericReference<int> second = GenericReference<int>::Shared(shared);
  first.SetValue(4);
  EXPECT_EQ(second.Value(), 4);

  GenericReference<int> unwired;
  // With no variable to use, both SetValue() and Value() fall back to ConstantValue.
  unwired.UseConstant = false;
  unwired.SetValue(3);
  EXPECT_EQ(unwired.Value(), 3);
}

TEST(UpdateGameStateVariable, FollowsTheRaisedState) {
  engine::Engine engine;
  GameStateVariable state(GameState::MainMenu);
  auto& updater = engine.createObject("state").addComponent<UpdateGameStateVariable>();
  updater._gameState = GenericReference<GameState>::Shared(state);
  updater.OnEventRaisedCallback(Boxed(GameState::LevelFail));
  // An empty payload holds no state, so the LevelFail written just before must stay.
  updater.OnEventRaisedCallback({});
  EXPECT_EQ(state.Value(), GameState::LevelFail);
}

}  // namespace
}  // namespace jamless
