// An input file of `play`: read, then played into an engine with a main camera, frame by frame, so that the touches
// it holds reach the engine's input as they would in a game.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "hosts/replay/input_script.h"

namespace {

constexpr glm::vec2 kScreen{1080, 1920};
constexpr float kFrameSeconds = 1.0f / 60;
// Enough frames for the touches of a short script; later ones are read but not played.
constexpr int kFrames = 300;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string problem;
  std::optional<jamless::replay::InputScript> script = jamless::replay::ParseInputScript(
      std::string_view(reinterpret_cast<const char*>(data), size), kScreen, problem);
  if (!script) return 0;
  engine::Engine engine;
  engine.input().setScreen(kScreen.x, kScreen.y);
  engine::GameObject& eye = engine.createObject("camera");
  eye.setTag("MainCamera");
  eye.transform().setPosition({0, 60, -40});
  eye.transform().setEulerAngles({55, 0, 0});
  eye.addComponent<engine::Camera>();
  jamless::replay::InputScriptPlayer player(std::move(*script));
  for (int frame = 1; frame <= kFrames; ++frame) {
    if (!player.feed(engine, frame * kFrameSeconds, problem)) break;
    engine.advance(kFrameSeconds);
  }
  return 0;
}
