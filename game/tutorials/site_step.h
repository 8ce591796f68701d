#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/levels/level_tutorial.h"

namespace jamless {

class TutorialManager;

// The tutorial step that teaches lights or crosswalks: it offers its sites one at a time, a hand tapping beside the
// one offered, and switches on each offered site the player taps, without spending any of the level's allowances.
// It is done when as many sites were switched on as it teaches; a site already on takes no tap.
class SiteStep : public engine::ComponentOf<SiteStep> {
 public:
  LevelTutorial::StepKind kind = LevelTutorial::StepKind::light;
  std::vector<engine::Ref<engine::GameObject>> sites;
  engine::Ref<TutorialManager> manager;
  // What a tap's ray meets: everything but the cars and the junctions' passing zones.
  std::uint32_t layerMask;

  SiteStep();

  int switchedOn() const { return switchedOn_; }

  void onStart() override;
  void onFrame() override;

 private:
  void offerNext();
  bool isOn(const engine::GameObject& site) const;
  bool isOffered(const engine::GameObject& site) const;
  void offer(engine::GameObject& site);
  void switchOn(engine::GameObject& site);
  void showHandBeside(const engine::GameObject& site);
  engine::GameObject* tapped() const;

  int switchedOn_ = 0;
  engine::Ref<engine::GameObject> hand_;
};

}  // namespace jamless
