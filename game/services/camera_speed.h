#pragma once
#include <glm/glm.hpp>
#include <string_view>

namespace engine {
class Engine;
}

namespace jamless {

// A speed of the player's camera that the player may set: a preference, so it survives a restart, read back within
// its range whatever the file holds.
struct CameraSpeed {
  std::string_view key;  // the preference
  std::string_view caption;
  float standard;
  glm::vec2 range;

  float Get(engine::Engine& engine) const;
  void Set(engine::Engine& engine, float value) const;
};

// How fast a pinch zooms, as a multiple of the usual.
inline constexpr CameraSpeed kZoomSpeed{"camera_zoom_speed", "ZOOM SPEED", 1, {0.5f, 3}};
// How fast a double tap glides between the overview and the close view, in glides a second.
inline constexpr CameraSpeed kGlideSpeed{"camera_glide_speed", "GLIDE SPEED", 2, {0.5f, 6}};

}  // namespace jamless
