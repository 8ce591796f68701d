/*
 * Builds one child object per step of the level's LevelTutorial, then alternates between waiting
 * and running. The message PressTutorialButton leads to pressButton, which activates the current
 * child, and that step reports back through stepCompleted. The count stepsCompleted_ ties this
 * together: it is also the index of the current step in steps_ and kinds_. After the last step the
 * name is recorded, and onFrame takes the display down one frame later.
 */
#include "game/tutorials/tutorial_manager.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/services/log.h"
#include "engine/services/preferences.h"
#include "game/building/build_menu.h"
#include "game/session/game_session.h"
#include "game/tutorials/path_step.h"
#include "game/tutorials/site_step.h"

namespace jamless {

namespace {

const engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};

// An unset reference is passed over, so a button may lack a highlight or a lock.
void setShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->setActive(shown);
}

BuildMenu* TheBuildMenu(engine::Engine& engine) { return GameSession::Of(engine).buildMenu; }

}  // namespace

// On a level without a tutorial name_ stays empty, which counts as not recorded.
bool TutorialManager::recorded() const { return !name_.empty() && engine()->preferences().has(name_); }

void TutorialManager::onStart() {
  // Hidden before the early returns, so that a level with no tutorial or a skipped one shows
  // neither dim nor bar.
  showDisplay(false);
  const LevelTutorial* tutorial = engine()->findFirst<LevelTutorial>();
  if (!tutorial || tutorial->steps.empty()) return;
  name_ = tutorial->name;
  if (recorded()) {
    state_ = State::skipped;
    return;
  }
  startSteps(*tutorial);
}

// One inactive child per step, which its button starts; the tools stay off until then.
void TutorialManager::startSteps(const LevelTutorial& tutorial) {
  for (const LevelTutorial::Step& step : tutorial.steps) {
    engine::GameObject& object = gameObject().createChild("Step " + std::to_string(steps_.size() + 1));
    object.setActive(false);
    if (step.kind == LevelTutorial::StepKind::path) {
      auto& path = object.addComponent<PathStep>();
      path.course = step.course;
      path.manager = *this;
    } else {
      auto& sites = object.addComponent<SiteStep>();
      sites.kind = step.kind;
      sites.sites = step.sites;
      sites.manager = *this;
    }
    // Both lists grow together, so that one index serves for the step's object and its kind.
    steps_.emplace_back(object);
    kinds_.push_back(step.kind);
  }
  if (BuildMenu* menu = TheBuildMenu(*engine())) menu->switchModesOff();
  currentStep_ = kinds_.front();
  state_ = State::waiting;
  showDisplay(true);
  showButtons();
}

void TutorialManager::onFrame() {
  // A developer's reset: every tutorial shows again from the next level on.
  if (engine()->input().keyDown("D")) {
    for (std::string_view key : LevelTutorial::kNames) engine()->preferences().remove(key);
  }
  // -1 means that no end is due; without the first test any frame would pass the second.
  if (endsDisplayAt_ >= 0 && engine()->time().frameCount() >= endsDisplayAt_) endDisplay();
}

bool TutorialManager::receive(std::string_view message) {
  if (message == "PressTutorialButton") return pressButton(), true;
  return false;
}

// The step in force has the only button that can be pressed; the buttons of later steps are locked.
void TutorialManager::showButtons() {
  for (std::size_t kind = 0; kind < buttons.size(); ++kind) {
    // The kind serves as index into the buttons: with light in force (1), button 0 is grey without
    // a lock and button 2 is locked, whether or not the level has steps of those kinds.
    const auto current = static_cast<std::size_t>(currentStep_);
    if (kind == current)
      enable(buttons[kind]);
    else
      disable(buttons[kind], kind > current);
  }
}

void TutorialManager::enable(TutorialButton& button) {
  if (button.button) button.button->setInteractable(true);
  if (button.icon) {
    button.icon->gameObject().setActive(true);
    button.icon->setColor(engine::Color::white);
  }
  setShown(button.highlight, true);
  setShown(button.lock, false);
}

void TutorialManager::disable(TutorialButton& button, bool locked) {
  if (button.button) button.button->setInteractable(false);
  if (button.icon) {
    // A locked button hides its icon and shows the lock instead; a finished one keeps the icon,
    // greyed.
    button.icon->gameObject().setActive(!locked);
    button.icon->setColor(kGrey);
  }
  setShown(button.highlight, false);
  setShown(button.lock, locked);
}

void TutorialManager::pressButton() {
  // Leaves a message sent while a step runs, or after the end, without effect.
  if (state_ != State::waiting) return;
  state_ = State::running;
  setShown(dim, false);
  disable(buttons[static_cast<std::size_t>(currentStep_)], false);
  if (currentStep_ == LevelTutorial::StepKind::path) {
    if (BuildMenu* menu = TheBuildMenu(*engine())) menu->press(BuildKind::road);
  }
  steps_[static_cast<std::size_t>(stepsCompleted_)]->setActive(true);
}

void TutorialManager::stepCompleted() {
  if (state_ != State::running) return;
  // The index must be used before the count goes up. With two steps, the first report hides
  // steps_[0] and makes the count 1; the second hides steps_[1], and 2 equals the size, so the
  // tutorial completes.
  steps_[static_cast<std::size_t>(stepsCompleted_)]->setActive(false);
  ++stepsCompleted_;
  if (stepsCompleted_ == static_cast<int>(steps_.size())) {
    complete();
    return;
  }
  engine()->log().line("Next Step Activated " + std::to_string(stepsCompleted_));
  if (BuildMenu* menu = TheBuildMenu(*engine())) menu->switchModesOff();
  // The state stays running through the delay, so pressButton ignores presses until nextStep sets
  // it to waiting.
  engine()->after(*this, delayBeforeNewStep, [this] { nextStep(); });
}

void TutorialManager::nextStep() {
  state_ = State::waiting;
  currentStep_ = kinds_[static_cast<std::size_t>(stepsCompleted_)];
  setShown(dim, true);
  showButtons();
}

void TutorialManager::complete() {
  engine()->log().line("Tutorial Completed");
  // Only the key's presence is tested by recorded(), not its value.
  engine()->preferences().setInt(name_, 1);
  state_ = State::completed;
  endsDisplayAt_ = engine()->time().frameCount() + 1;
}

// The build bar and its tools are the player's again, as at the level's start.
void TutorialManager::endDisplay() {
  endsDisplayAt_ = -1;
  showDisplay(false);
  if (BuildMenu* menu = TheBuildMenu(*engine())) menu->chooseFirstMode();
}

void TutorialManager::showDisplay(bool shown) {
  setShown(dim, shown);
  setShown(bar, shown);
}

}  // namespace jamless
