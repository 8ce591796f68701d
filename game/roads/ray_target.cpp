/*
 * Keeps one kind mark per object and reads it back from a ray hit.
 */
#include "game/roads/ray_target.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics.h"

namespace jamless {

void markRayTarget(engine::GameObject& object, RayTargetKind kind) {
  if (RayTarget* marked = object.getComponent<RayTarget>())
    marked->kind = kind;
  else
    object.addComponent<RayTarget>().kind = kind;
}

RayTargetKind rayTargetOf(const engine::RaycastHit& hit) {
  if (!hit.collider) return RayTargetKind::none;
  // Only the collider's own object is asked; a mark on its parent does not count.
  const RayTarget* marked = hit.collider->gameObject().getComponent<RayTarget>();
  return marked ? marked->kind : RayTargetKind::none;
}

}  // namespace jamless
