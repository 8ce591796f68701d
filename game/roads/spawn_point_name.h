#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/render/renderers.h"

namespace jamless {

// Names a spawn point with one letter, and points at the spawn point it names.
class SpawnPointName : public engine::ComponentOf<SpawnPointName> {
 public:
  std::string letter;
  engine::Ref<engine::Transform> spawnPoint;
  // The paint of the cars driving to this spawn point: its road end's colour, so that the player sees where each
  // car goes. None leaves cars in the car template's paint.
  engine::MaterialRef carPaint;
};

}  // namespace jamless
