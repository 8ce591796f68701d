/*
 * Checks over two engines sharing one temporary data folder that both outcomes vibrate, and that a
 * mute set in the first still silences the second.
 */
#include "game/services/device_vibration.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/services/vibrator.h"

namespace jamless {
namespace {

TEST(DeviceVibration, BuzzesForEitherOutcomeUntilMutedAndTheMuteSurvivesARestart) {
  // mkdtemp replaces the six X's in place, so afterwards this string holds the real folder's path.
  std::string pattern = (std::filesystem::temp_directory_path() / "jamless-vibration-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  {
    // The block ends this engine's life before the next one opens the folder, as a restart would.
    engine::Engine game;
    game.useDataFolder(dir);
    DeviceVibration vibration(game);
    vibration.VibrateSuccess();
    vibration.VibrateFailure();
    EXPECT_EQ(game.attached<engine::Vibrator>().drainRequests(),
              (std::vector<engine::VibrationRequest>{{"success", 80}, {"failure", 80}}));
    DeviceVibration::SetMuted(game, true);
  }
  engine::Engine restarted;
  restarted.useDataFolder(dir);
  EXPECT_TRUE(DeviceVibration::Muted(restarted));
  DeviceVibration vibration(restarted);
  vibration.VibrateSuccess();
  vibration.VibrateFailure();
  EXPECT_TRUE(restarted.attached<engine::Vibrator>().drainRequests().empty());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace jamless
