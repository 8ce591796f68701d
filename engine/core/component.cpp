/*
 * Passes a component's requests on to the engine it lives in, with the component itself as the
 * owner. Without an engine, as inside a template, enabling and hook changes still alter the
 * component's own fields, while routines and delayed calls are silently dropped.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"

namespace engine {

// A copy keeps the settings, not the place in a scene or the lifecycle progress.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (Engine* e = engine()) e->setComponentEnabled(*this, enabled);
}

void Component::setHookWanted(Hooks hook, bool wanted) {
  // The class's own hooks() limits what can come back: a class overriding only onFrame has hooks()
  // 1, so wanting kPhysicsStepHook adds 1 & 2 = 0 and the method returns with nothing changed.
  const std::uint8_t hooks = wanted ? hooks_ | (this->hooks() & hook) : hooks_ & ~hook;
  if (hooks == hooks_) return;
  hooks_ = hooks;
  if (engine_) engine_->hooksChanged(*this);
}

void Component::startRoutine(const Routine& routine) {
  if (Engine* e = engine()) e->startRoutine(*this, routine);
}
void Component::stopRoutine(const Routine& routine) {
  if (Engine* e = engine()) e->stopRoutine(*this, routine);
}
void Component::stopAllRoutines() {
  if (Engine* e = engine()) e->stopRoutines(*this);
}
void Component::invoke(std::string message, float delaySeconds) {
  if (Engine* e = engine()) e->invoke(*this, std::move(message), delaySeconds);
}
void Component::cancelInvoke(std::string_view message) {
  if (Engine* e = engine()) e->cancelInvoke(*this, message);
}
bool Component::isInvoking(std::string_view message) const {
  Engine* e = engine();
  return e && e->isInvoking(*this, message);
}

}  // namespace engine
