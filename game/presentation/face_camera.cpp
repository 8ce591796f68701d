/*
 * Finds a camera once, at the start, unless one is already set, then turns towards it frame by
 * frame.
 */
#include "game/presentation/face_camera.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"

namespace jamless {

void FaceCamera::onStart() {
  if (camera) return;
  if (engine::Camera* found = engine::Camera::main(*engine())) camera = found->transform();
}

void FaceCamera::onFrame() {
  if (camera) transform().lookAt(camera->position());
}

}  // namespace jamless
