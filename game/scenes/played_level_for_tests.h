#pragma once
#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/session/game_session.h"

namespace jamless {

// For tests: a level being played on a 1080x1920 screen, and `camera` made its main camera looking straight down
// from `eye`.
inline void PlayLookingDown(engine::Engine& engine, engine::GameObject& camera, glm::vec3 eye) {
  engine.input().setScreen(1080, 1920);
  GameSession::Of(engine).playerState = PlayerState::play;
  camera.setTag("MainCamera");
  camera.transform().setPosition(eye);
  camera.transform().setEulerAngles({90, 0, 0});
  camera.addComponent<engine::Camera>();
}

}  // namespace jamless
