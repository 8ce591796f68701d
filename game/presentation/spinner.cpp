/*
 * Turns an object by its rate times the game time of the frame.
 */
#include "game/presentation/spinner.h"

#include "engine/core/engine.h"
#include "engine/core/transform.h"

namespace jamless {

void Spinner::onFrame() {
  static constexpr glm::vec3 kAxes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const int index = static_cast<int>(axis);
  // Keeps an enum value from outside the three from indexing past kAxes.
  if (index < 0 || index > 2) return;
  transform().rotate(kAxes[index], degreesPerSecond * engine()->time().deltaTime());
}

}  // namespace jamless
