#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace jamless {

// Names a spawn point with one letter, and points at the spawn point it names.
class SpawnPointName : public engine::ComponentOf<SpawnPointName> {
 public:
  std::string letter;
  engine::Ref<engine::Transform> spawnPoint;
};

}  // namespace jamless
