#include "game/ui/settings_screen.h"

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/services/log.h"
#include "engine/services/preferences.h"
#include "game/config/save_load.h"
#include "game/levels/level_manager.h"
#include "game/scenes/installed_game_for_tests.h"
#include "game/services/sound_manager.h"

namespace jamless {
namespace {

// The settings screen opened from the play screen of an installed game.
class SettingsOverPlay : public InstalledGame {
 protected:
  void SetUp() override {
    install({3, std::nullopt});
    tapWhenTheWarmUpIsOver();
    run(0.5f);
  }
  engine::GameObject* widget(const std::string& path) { return engine.find("Canvas")->findChild(path); }
  void tap(const std::string& path) { widget(path)->getComponent<engine::Button>()->click(); }
  std::string label(const std::string& button) { return widget("SettingsScreen/" + button + "/Label")->getComponent<engine::Text>()->text(); }
  void typeLevel(const std::string& text) {
    auto* field = widget("SettingsScreen/LevelField")->getComponent<engine::TextInput>();
    field->setText(text);
    field->endEdit();
  }
  void close() {
    tap("SettingsScreen/SettingsClose");
    run(2 * kFrame);  // a reload happens at the end of the frame
  }
  int levelPlayed() { return session().levelManager->levelNumber; }
};

TEST_F(SettingsOverPlay, TheGameStandsStillWhileSettingsShowAndRunsOnAtItsFormerSpeedAfter) {
  engine.time().setTimeScale(2);  // as the speed-up leaves it
  tap("Gameplay/Settings");
  EXPECT_TRUE(active("SettingsScreen"));
  const double before = engine.time().time();
  run(1);
  EXPECT_EQ(engine.time().time(), before);
  close();
  EXPECT_FALSE(active("SettingsScreen"));
  EXPECT_EQ(engine.time().timeScale(), 2);
  EXPECT_EQ(levelPlayed(), 3);  // nothing changed: no reload
  EXPECT_GT(engine.time().time(), before);
}

TEST_F(SettingsOverPlay, TheTogglesShowAndStoreTheRealSettings) {
  engine.preferences().setInt("mute_vibration", 1);
  tap("Gameplay/Settings");
  EXPECT_EQ(label("SettingsSound"), "ON");
  EXPECT_EQ(label("SettingsVibration"), "OFF");
  tap("SettingsScreen/SettingsSound");
  tap("SettingsScreen/SettingsVibration");
  EXPECT_EQ(label("SettingsSound"), "OFF");
  EXPECT_EQ(label("SettingsVibration"), "ON");
  EXPECT_TRUE(SoundManager::Of(engine).muted());
  EXPECT_EQ(engine.preferences().getInt("mute_sound"), 1);
  EXPECT_EQ(engine.preferences().getInt("mute_vibration"), 0);
  engine.audio().drainPlayRequests();
  tap("SettingsScreen/SettingsSound");
  EXPECT_EQ(label("SettingsSound"), "ON");
  EXPECT_EQ(engine.preferences().getInt("mute_sound"), 0);
  const auto heard = engine.audio().drainPlayRequests();  // the tap answers with its sound
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].clip.name, "tap");
  EXPECT_EQ(heard[0].mixerGroup, "UI");
}

TEST_F(SettingsOverPlay, ANewLevelIsStoredAndPlayedFromTheClose) {
  tap("Gameplay/Settings");
  EXPECT_EQ(widget("SettingsScreen/LevelField")->getComponent<engine::TextInput>()->text(), "3");
  typeLevel("5");
  EXPECT_EQ(levelPlayed(), 3);  // not before the close
  close();
  EXPECT_EQ(SaveLoad::Fetch(SaveKeys::_level), 5);
  EXPECT_EQ(levelPlayed(), 5);
}

TEST_F(SettingsOverPlay, ALevelFieldThatIsNoLevelChangesNothing) {
  tap("Gameplay/Settings");
  for (const char* text : {"", "abc", "0", "-2", "4x", "99999999999"}) {
    SCOPED_TRACE(text);
    typeLevel(text);
    EXPECT_EQ(widget("SettingsScreen/LevelField")->getComponent<engine::TextInput>()->text(), "3");
  }
  EXPECT_TRUE(engine.log().contains("is not a level number"));
  close();
  EXPECT_EQ(SaveLoad::Fetch(SaveKeys::_level), 3);
  EXPECT_EQ(levelPlayed(), 3);
}

TEST_F(SettingsOverPlay, ResetDeletesTheProgressAndStartsOverFromTheClose) {
  engine.preferences().setInt("Money", 700);
  SaveLoad::Save<int>(SaveKeys::_level.Key, 3);
  SaveLoad::SaveProgress();
  tap("Gameplay/Settings");
  tap("SettingsScreen/SettingsReset");
  close();
  EXPECT_EQ(SaveLoad::Fetch(SaveKeys::_level), 1);
  EXPECT_EQ(levelPlayed(), 1);
  EXPECT_EQ(engine.preferences().getInt("Money"), 700);  // the money stays the player's
}

}  // namespace
}  // namespace jamless
