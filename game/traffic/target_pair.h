#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace jamless {

// Names a spawn point with one letter, and points at the spawn point it names.
class TargetPair : public engine::ComponentOf<TargetPair> {
 public:
  std::string TargetName;
  engine::Ref<engine::Transform> TargetTransform;
};

}  // namespace jamless
