#pragma once
#include <string>

#include "engine/core/component.h"

namespace jamless {

// An authoring aid: names an object's children in order from one pattern, "Point %d" giving "Point 1", "Point 2"...
class ChildNumbering : public engine::ComponentOf<ChildNumbering> {
 public:
  // Plain numbers, or at least two or three digits with leading zeros.
  enum class Digits { Plain, Two, Three };

  // The name for child number `number` (from 1): every "%d" of the pattern becomes the number.
  static std::string NameFor(const std::string& pattern, int number, Digits digits);

  void NumberChildren();

  std::string pattern = "%d";
  Digits digits = Digits::Plain;
  std::string lastName;  // the last name given
};

}  // namespace jamless
