#include "game/tutorials/site_step.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/services/log.h"
#include "engine/ui/widgets.h"
#include "game/junctions/cross_walk.h"
#include "game/junctions/traffic_light.h"
#include "game/roads/layers.h"
#include "game/session/game_session.h"
#include "game/tutorials/hand_marker.h"
#include "game/tutorials/tutorial_look.h"
#include "game/tutorials/tutorial_manager.h"

namespace jamless {

namespace {
// The hand taps down beside the site, on the side toward the bottom of the screen, so that it hides none of it.
constexpr glm::vec3 kBeside{0, 0, -5};
constexpr glm::vec3 kTapFrom{0, 7, 0};
constexpr glm::vec3 kTapTo{0, 2, 0};
constexpr float kTapSpeed = 10;
}  // namespace

SiteStep::SiteStep() : layerMask(kTouchableLayers) {}

void SiteStep::onStart() { offerNext(); }

// The first site of the step not yet on is offered, with the hand beside it.
void SiteStep::offerNext() {
  for (const engine::Ref<engine::GameObject>& site : sites) {
    if (!site || isOn(*site)) continue;
    offer(*site);
    showHandBeside(*site);
    return;
  }
}

bool SiteStep::isOn(const engine::GameObject& site) const {
  if (const TrafficLight* light = site.getComponent<TrafficLight>()) return light->isPlaced;
  if (const CrossWalk* crosswalk = site.getComponent<CrossWalk>()) return crosswalk->bridgeBuilt;
  return false;
}

bool SiteStep::isOffered(const engine::GameObject& site) const {
  if (const TrafficLight* light = site.getComponent<TrafficLight>()) return light->isOffered;
  if (const CrossWalk* crosswalk = site.getComponent<CrossWalk>()) return crosswalk->isOffered;
  return false;
}

void SiteStep::offer(engine::GameObject& site) {
  if (TrafficLight* light = site.getComponent<TrafficLight>()) {
    light->isOffered = true;
    light->showOffer();
  } else if (CrossWalk* crosswalk = site.getComponent<CrossWalk>()) {
    crosswalk->isOffered = true;
    crosswalk->showOffer(false);
  }
}

// Switched on as the build menu does it, but for the allowance and the edit it would count.
void SiteStep::switchOn(engine::GameObject& site) {
  GameSession& session = GameSession::Of(*engine());
  if (TrafficLight* light = site.getComponent<TrafficLight>()) {
    light->place();
    session.publish(LightPlaced{&site});
  } else if (CrossWalk* crosswalk = site.getComponent<CrossWalk>()) {
    crosswalk->buildBridge();
    session.publish(CrosswalkOpened{&site});
  }
}

void SiteStep::showHandBeside(const engine::GameObject& site) {
  if (!hand_) {
    engine::GameObject& hand = AddHandLook(gameObject());
    hand.addComponent<HandMarker>().moveSpeed = kTapSpeed;
    hand_ = hand;
  }
  const glm::vec3 at = site.transform().position() + kBeside;
  hand_->getComponent<HandMarker>()->walk({at + kTapFrom, at + kTapTo});
}

void SiteStep::onFrame() {
  const auto& state = GameSession::Of(*engine()).playerState;
  if (!state || *state != PlayerState::play) return;
  engine::GameObject* site = tapped();
  if (!site || isOn(*site) || !isOffered(*site)) return;
  switchOn(*site);
  if (++switchedOn_ < static_cast<int>(sites.size())) {
    offerNext();
    return;
  }
  engine()->log().line(kind == LevelTutorial::StepKind::light ? "Light Tutorial is completed"
                                                              : "Cross Walk Tutorial is completed");
  if (hand_) engine()->destroy(*hand_);
  hand_ = nullptr;
  setEnabled(false);
  if (manager) manager->stepCompleted();
}

// The site of this step's kind that a new touch on the map hits, if any.
engine::GameObject* SiteStep::tapped() const {
  const engine::Input& input = engine()->input();
  if (!input.mouseButtonDown(0) || engine::pointerOverWidget(*engine())) return nullptr;
  const std::optional<engine::RaycastHit> seen = engine::SeenAt(*engine(), input.mousePosition(), layerMask);
  const bool light = kind == LevelTutorial::StepKind::light;
  if (!seen || !seen->object->compareTag(light ? "LightBuild" : "CrossWalk")) return nullptr;
  return seen->object;
}

}  // namespace jamless
