/*
 * Names the children of an object after their place among them, counted from 1. NumberChildren
 * walks them in order and has NameFor build each name from the pattern.
 */
#include "game/presentation/child_numbering.h"

#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/log.h"

namespace jamless {

namespace {
constexpr std::string_view kPlaceholder = "%d";
}  // namespace

std::string ChildNumbering::NameFor(const std::string& pattern, int number, Digits digits) {
  std::string written = std::to_string(number);
  // The width is a minimum: with Three, 7 becomes "007" while 1234 keeps its four digits.
  const std::size_t width = digits == Digits::Three ? 3 : digits == Digits::Two ? 2 : 1;
  if (written.size() < width) written.insert(0, width - written.size(), '0');
  // Replaced as text, never used as a format: a pattern holding other % signs names children as it reads.
  std::string name;
  // `from` is where the uncopied text begins; whatever follows the last placeholder is appended at
  // the end.
  std::size_t from = 0;
  for (std::size_t at = pattern.find(kPlaceholder); at != std::string::npos;
       from = at + kPlaceholder.size(), at = pattern.find(kPlaceholder, from))
    name.append(pattern, from, at - from).append(written);
  return name.append(pattern, from);
}

void ChildNumbering::NumberChildren() {
  // Without an engine there is no log to write to, and the children are still numbered.
  if (pattern.find(kPlaceholder) == std::string::npos && engine())
    engine()->log().line("The child numbering pattern \"" + pattern + "\" has no %d: every child of " +
                         gameObject().name() + " gets that one name.");
  for (int i = 0; i < gameObject().childCount(); ++i) {
    lastName = NameFor(pattern, i + 1, digits);
    gameObject().child(i)->setName(lastName);
  }
}

}  // namespace jamless
