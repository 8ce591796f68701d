// A recorded game played again in the page, as `jamless play --level N --seed S --seconds T --fps F --input FILE
// --screen WxH` plays it headless: a fresh engine with nothing stored, the same warm-up and tap to play, the input
// file's touches at the same fixed frame time, the same stop after the level's end, and the same state hash. The page's
// own game is left alone.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/frame/traffic_controller.h"
#include "game/scenes/install_game.h"
#include "game/session/game_session.h"
#include "hosts/replay/input_script.h"
#include "hosts/replay/play_end.h"
#include "hosts/replay/play_start.h"
#include "hosts/replay/state_hash.h"

namespace web {

namespace {

using emscripten::val;

val replayed(const std::string& stateHash, const std::string& problem) {
  val result = val::object();
  result.set("stateHash", stateHash);
  result.set("problem", problem);
  return result;
}

// { stateHash } when the game played through, else { problem } saying why it could not.
val replayLevel(int level, double seed, double seconds, int fps, const std::string& inputFile, float width,
                float height) {
  std::string problem;
  std::optional<jamless::replay::InputScript> script =
      jamless::replay::ParseInputScript(inputFile, {width, height}, problem);
  if (!script) return replayed("", "the input file " + problem);
  engine::Engine engine(static_cast<std::uint64_t>(seed));
  engine.input().setScreen(width, height);
  const std::unique_ptr<jamless::Game> game = jamless::InstallGame(engine, {level, std::nullopt});
  const float frame = 1.0f / static_cast<float>(fps);
  if (!jamless::replay::StartPlay(engine, frame)) return replayed("", "play never started");
  jamless::replay::InputScriptPlayer input(std::move(*script));
  jamless::GameSession& session = jamless::GameSession::Of(engine);
  const jamless::replay::LevelEndWatch levelEnd(session.events());
  const long long frames = std::llround(seconds * fps);
  for (long long i = 1; i <= frames; ++i) {
    if (!input.feed(engine, static_cast<double>(i) / fps, problem)) return replayed("", "the input file " + problem);
    engine.advance(frame);
    if (jamless::replay::PlayIsOver(session, levelEnd.ended(), input)) break;
  }
  return replayed(jamless::replay::StateHash(engine), "");
}

}  // namespace

EMSCRIPTEN_BINDINGS(jamless_replay) { emscripten::function("replayLevel", &replayLevel); }

}  // namespace web
