/*
 * Drives SoundManager through a real engine and reads the results from the audio's pending
 * requests, the mixer's decibels and the log. Each test gets its own temporary data folder, which
 * the mute test shares between several engines to stand for restarts.
 */
#include "game/services/sound_manager.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/services/log.h"

namespace jamless {
namespace {

using Kind = engine::PlayRequest::Kind;

// Two runs of the game on one data folder, so that what a run stores can be read by the next.
class SoundManagerTest : public ::testing::Test {
 protected:
  SoundManagerTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "jamless-sound-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs a writable string, and pattern then holds
    // the real path.
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    // Set before a test asks for the SoundManager, whose constructor already reads the mute
    // preference.
    game.useDataFolder(dir);
  }
  ~SoundManagerTest() override { std::filesystem::remove_all(dir); }

  std::filesystem::path dir;
  engine::Engine game;
};

TEST_F(SoundManagerTest, PlayAndStopByNameReachTheGroupOfTheSoundsType) {
  SoundManager& sounds = SoundManager::Of(game);
  sounds.Register({"horn", SoundType::SFX, 0.3f});
  sounds.Register({"click", SoundType::UI, 0.1f});
  sounds.Register({"theme", SoundType::Music, 20, true});
  // Empties the queue so that the indexes below count only this test's requests.
  game.audio().drainPlayRequests();

  sounds.Play("horn");
  sounds.Play("click");
  sounds.Play("theme");
  sounds.Stop("theme");
  const auto requests = game.audio().drainPlayRequests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].clip.name, "horn");
  EXPECT_EQ(requests[0].mixerGroup, "SFX");
  EXPECT_EQ(requests[1].mixerGroup, "UI");
  EXPECT_EQ(requests[2].mixerGroup, "Music");
  EXPECT_TRUE(requests[2].loop);
  EXPECT_EQ(requests[3].kind, Kind::Stop);
  EXPECT_EQ(requests[3].source, requests[2].source);  // stops the very sound it played
  EXPECT_NE(requests[0].source, requests[1].source);
  for (const char* group : {"SFX", "UI", "Music"}) EXPECT_TRUE(game.audio().mixer().hasGroup(group)) << group;
}

TEST_F(SoundManagerTest, ANameNotInTheCatalogueLogsAndPlaysNothing) {
  SoundManager& sounds = SoundManager::Of(game);
  game.audio().drainPlayRequests();
  sounds.Play("trumpet");
  sounds.Stop("trumpet");
  // Checked after both calls, so neither Play nor Stop may queue a request for an unknown name.
  EXPECT_TRUE(game.audio().drainPlayRequests().empty());
  EXPECT_TRUE(game.log().contains("Sound: trumpet not found!"));
}

TEST_F(SoundManagerTest, TheVolumeAndPitchStayWithinTheirRanges) {
  Sound sound("horn", SoundType::SFX, 0.3f);
  sound.setVolume(1.7f);
  sound.setPitch(0);
  EXPECT_EQ(sound.volume(), 1);
  EXPECT_FLOAT_EQ(sound.pitch(), 0.1f);
}

TEST_F(SoundManagerTest, MuteSilencesTheWholeMixAndSurvivesARestart) {
  SoundManager& sounds = SoundManager::Of(game);
  const engine::AudioMixer& mixer = game.audio().mixer();
  // Master 0.5 gives 0.5 * 80 - 80 = -40 dB, and the groups at 1 give 0 dB.
  sounds.SetVolume(0.5f, 1, 1, 1);
  EXPECT_EQ(mixer.decibels(""), -40);
  sounds.SetMute(true);
  EXPECT_EQ(mixer.decibels(""), -80);
  EXPECT_EQ(mixer.decibels("SFX"), 0);  // the groups keep their levels under the whole mix's mute

  // The first engine is still alive here, so the mute must have reached the data folder already
  // when it was set.
  engine::Engine restarted;
  restarted.useDataFolder(dir);
  EXPECT_TRUE(SoundManager::Of(restarted).muted());
  EXPECT_EQ(restarted.audio().mixer().decibels(""), -80);

  sounds.SetMute(false);
  EXPECT_EQ(mixer.decibels(""), -40);  // back to the master level, not to full
  // A third engine shows that unmuting is stored too.
  engine::Engine again;
  again.useDataFolder(dir);
  EXPECT_FALSE(SoundManager::Of(again).muted());
}

}  // namespace
}  // namespace jamless
