/*
 * Delivers a named message to a component, passing over an empty target in silence and logging a
 * refused message if the component has an engine.
 */
#include "engine/ui/handlers.h"

#include "engine/core/engine.h"
#include "engine/services/log.h"

namespace engine {

void detail::sendHandlerMessage(const Ref<Component>& target, const std::string& message) {
  if (!target || target->receive(message)) return;
  if (Engine* engine = target->engine())
    engine->log().line("Widget handler \"" + message + "\" not found on " + target->gameObject().name());
}

}  // namespace engine
