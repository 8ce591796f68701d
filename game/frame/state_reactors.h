#pragma once
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"
#include "engine/ui/widgets.h"
#include "game/frame/game_state.h"
#include "game/frame/generic_variable.h"

namespace jamless {

// What the state screens show, set in the scene.
struct BaseState {};

struct MainMenu : BaseState {
  engine::Ref<engine::GameObject> Panel;
};

struct Gameplay : BaseState {
  std::string LevelText = "Level :";
  engine::Ref<engine::Text> levelNumber;
  engine::Ref<engine::GameObject> Panel;
};

struct LevelEndPanel : BaseState {
  float delay = 1.5f;
  engine::Ref<engine::GameObject> Panel;
};
struct LevelComplete : LevelEndPanel {};
struct LevelFail : LevelEndPanel {};

struct LevelCompleteVFX : BaseState {
  engine::Ref<engine::ParticleSystem> Confetti;
};

class UMMainMenu : public engine::ComponentOf<UMMainMenu>, public IGenericCallback {
 public:
  void OnEventRaisedCallback(const EventArgs& param) override;
  MainMenu _mainMenu;
};

class UMGameplay : public engine::ComponentOf<UMGameplay>, public IGenericCallback {
 public:
  void OnEventRaisedCallback(const EventArgs& param) override;
  GenericReference<int> _startLevel;
  Gameplay _gameplay;
};

// Shows its level-end panel after the panel's delay. The routine is made once and kept, so a second raise
// while it waits shows the panel at once, and one after it has shown does nothing.
class LevelEndScreen : public engine::Component, public IGenericCallback {
 public:
  engine::Routine GameEnd(engine::Ref<engine::GameObject> gameEnd, float time, std::function<void()> OnComplete);
  engine::Routine isCalled;

 protected:
  void React(const EventArgs& param, GameState shownOn, LevelEndPanel& panel);
};

class UMLevelComplete : public engine::ComponentOf<UMLevelComplete, LevelEndScreen> {
 public:
  void OnEventRaisedCallback(const EventArgs& param) override {
    React(param, GameState::LevelComplete, _levelComplete);
  }
  LevelComplete _levelComplete;
};

class UMLevelFail : public engine::ComponentOf<UMLevelFail, LevelEndScreen> {
 public:
  void OnEventRaisedCallback(const EventArgs& param) override { React(param, GameState::LevelFail, _levelFail); }
  LevelFail _levelFail;
};

class LMMainMenu : public engine::ComponentOf<LMMainMenu>, public IGenericCallback {
 public:
  void OnEventRaisedCallback(const EventArgs&) override {}
};

// Reports the level start.
class LMGameplay : public engine::ComponentOf<LMGameplay>, public IGenericCallback {
 public:
  void OnEventRaisedCallback(const EventArgs& param) override;
  GenericReference<int> _startLevel;
};

// Reports the win and stores the next level at once, before the player can leave.
class LMLevelComplete : public engine::ComponentOf<LMLevelComplete>, public IGenericCallback {
 public:
  void OnEventRaisedCallback(const EventArgs& param) override;
  GenericReference<int> _startLevel;
};

// Reports the loss; the level stays as it is.
class LMLevelFail : public engine::ComponentOf<LMLevelFail>, public IGenericCallback {
 public:
  void OnEventRaisedCallback(const EventArgs& param) override;
  GenericReference<int> _startLevel;
};

class VFXMLevelComplete : public engine::ComponentOf<VFXMLevelComplete>, public IGenericCallback {
 public:
  void OnEventRaisedCallback(const EventArgs& param) override;
  LevelCompleteVFX _levelComplete;
};

}  // namespace jamless
