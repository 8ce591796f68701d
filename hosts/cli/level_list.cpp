/*
 * Counts the playable levels by running the real game until its level manager exists, and parses
 * lists of numbers and ranges.
 */
#include "hosts/cli/level_list.h"

#include "engine/core/engine.h"
#include "game/levels/level_manager.h"
#include "game/scenes/install_game.h"
#include "game/session/game_session.h"
#include "hosts/cli/options.h"

namespace jamless::cli {

namespace {

// A game that has not set up its level manager by then never will.
constexpr int kFramesToSetUp = 600;

}  // namespace

int LevelCount() {
  engine::Engine engine;
  // `game` is not used again but owns the installed game, so it must live until the count is read.
  const std::unique_ptr<Game> game = InstallGame(engine);
  for (int frame = 0; frame < kFramesToSetUp && !GameSession::Of(engine).levelManager; ++frame)
    engine.advance(1.0f / 60);
  const LevelManager* manager = GameSession::Of(engine).levelManager;
  return manager ? static_cast<int>(manager->playableLevels.size()) : 0;
}

std::optional<std::vector<int>> ParseNumberList(std::string_view text, int lowest, int highest) {
  std::vector<int> numbers;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const std::size_t dash = item.find('-');
    const std::optional<int> first = parseNumber<int>(item.substr(0, dash));
    // Without a dash the item is a range of one. In "2-5,7" the first item adds 2, 3, 4 and 5, the
    // second adds 7.
    const std::optional<int> last = dash == std::string_view::npos ? first : parseNumber<int>(item.substr(dash + 1));
    // The bounds are checked before the loop below, so a huge range cannot fill the list.
    if (!first || !last || *first < lowest || *last > highest || *first > *last) return std::nullopt;
    for (int number = *first; number <= *last; ++number) numbers.push_back(number);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    // A trailing comma, as in "1,", would otherwise end the loop as a complete list.
    if (text.empty()) return std::nullopt;
  }
  if (numbers.empty()) return std::nullopt;
  return numbers;
}

}  // namespace jamless::cli
