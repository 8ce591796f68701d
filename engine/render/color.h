/*
 * Holds a plain colour value, opaque black by default, with exact comparison and a set of named
 * constants.
 */
#pragma once

namespace engine {

// Linear RGBA, each 0 .. 1.
struct Color {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;

  bool operator==(const Color&) const = default;

  // Only declared here, because the type is incomplete inside its own body; the constexpr
  // definitions follow it.
  static const Color white;
  static const Color black;
  static const Color grey;
  static const Color red;
  static const Color green;
  static const Color blue;
  static const Color yellow;
  static const Color cyan;
  static const Color magenta;
  static const Color clear;
};

inline constexpr Color Color::white{1, 1, 1, 1};
inline constexpr Color Color::black{0, 0, 0, 1};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color Color::red{1, 0, 0, 1};
inline constexpr Color Color::green{0, 1, 0, 1};
inline constexpr Color Color::blue{0, 0, 1, 1};
// Not full red plus full green: green is about 0.92, with a trace of blue.
inline constexpr Color Color::yellow{1, 0.921568632f, 0.0156862754f, 1};
inline constexpr Color Color::cyan{0, 1, 1, 1};
inline constexpr Color Color::magenta{1, 0, 1, 1};
inline constexpr Color Color::clear{0, 0, 0, 0};

}  // namespace engine
