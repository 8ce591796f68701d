#pragma once
#include <array>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/widgets.h"
#include "game/levels/level_tutorial.h"

namespace jamless {

// Runs the level's tutorial, if it carries one that the player has not done yet: the map dims and the tutorial bar
// takes the build bar's place, with the button of the step in force the only one that can be pressed; pressing it
// starts the step (the road button lets the player draw); half a second after a step is done the next one's button
// is up. Once every step is done, the tutorial is recorded under its name in the preference store, skipped from then
// on, and the build bar comes back. The build tools stay off while it runs, but for drawing in a path step.
class TutorialManager : public engine::ComponentOf<TutorialManager> {
 public:
  enum class State {
    none,        // the level carries no tutorial
    skipped,     // done before: the level plays without it
    waiting,     // for the player to press the step's button
    running,     // a step
    completed,   // every step done and recorded
  };
  // One button of the bar: the face the player presses, the icon on it, the highlight of the step in force and the
  // lock of a step still to come.
  struct TutorialButton {
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> icon;
    engine::Ref<engine::GameObject> highlight;
    engine::Ref<engine::GameObject> lock;
  };

  // By LevelTutorial::StepKind: road, light, crosswalk.
  std::array<TutorialButton, 3> buttons;
  engine::Ref<engine::GameObject> dim;  // over the map while a button waits
  engine::Ref<engine::GameObject> bar;  // over the build bar while the tutorial runs
  float delayBeforeNewStep = 0.5f;

  State state() const { return state_; }
  // The tutorial's name; empty on a level without one.
  const std::string& name() const { return name_; }
  // Whether the tutorial is recorded as done in the preference store.
  bool recorded() const;
  int stepsCompleted() const { return stepsCompleted_; }
  LevelTutorial::StepKind currentStep() const { return currentStep_; }

  // The bar's button of the step in force was pressed.
  void pressButton();
  // Called by each step when it is done.
  void stepCompleted();

  // After the building tool, which sets up the build modes it holds and takes the pointer before it.
  int executionOrder() const override { return 1; }
  void onStart() override;
  void onFrame() override;
  bool receive(std::string_view message) override;

 private:
  void startSteps(const LevelTutorial& tutorial);
  void showButtons();
  void enable(TutorialButton& button);
  void disable(TutorialButton& button, bool locked);
  void nextStep();
  void complete();
  void endDisplay();
  void showDisplay(bool shown);

  State state_ = State::none;
  std::string name_;
  std::vector<engine::Ref<engine::GameObject>> steps_;
  std::vector<LevelTutorial::StepKind> kinds_;
  int stepsCompleted_ = 0;
  LevelTutorial::StepKind currentStep_ = LevelTutorial::StepKind::path;
  // The frame after the one that completed the tutorial, when its display ends.
  long long endsDisplayAt_ = -1;
};

}  // namespace jamless
