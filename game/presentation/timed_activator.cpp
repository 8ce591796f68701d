/*
 * Hands each entry to the engine's timer when the component starts, and carries out the entry's
 * action once its delay is over.
 */
#include "game/presentation/timed_activator.h"

#include "engine/core/engine.h"

namespace jamless {

void TimedActivator::onStart() {
  // The callback holds its own copy of the entry, so later changes to the list cannot touch what
  // is already scheduled.
  for (const Entry& entry : entries) engine()->after(*this, entry.delay, [this, entry] { run(entry); });
}

void TimedActivator::run(const Entry& entry) {
  engine::Engine& world = *engine();
  if (entry.action == Action::ReloadLevel) {
    world.loadScene(world.sceneName());
    return;
  }
  // A target destroyed meanwhile has nothing left to act on.
  engine::GameObject* target = entry.target;
  if (!target) return;
  if (entry.action == Action::Call)
    target->sendMessage(entry.message);
  else if (entry.action == Action::Destroy)
    world.destroy(*target);
  else
    target->setActive(entry.action == Action::Activate);
}

}  // namespace jamless
