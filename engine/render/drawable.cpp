/*
 * Stamps each change with the next value of one shared counter.
 */
#include "engine/render/drawable.h"

namespace engine {

namespace {
std::uint64_t lastVersion = 0;
}

void Drawable::changed() { version_ = ++lastVersion; }

}  // namespace engine
