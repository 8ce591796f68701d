/*
 * Drives the settings screen by clicking its widgets in an installed game, and checks what reaches
 * the labels, the stored preferences and saves, the sound manager and the running level. SetUp
 * brings each test into play on level 3, and most then open the screen from the play screen, often
 * through openControls(). A new level shows in play only after close(), which taps the close
 * button and runs the frames in which the reload happens. The helpers look widgets up by path at
 * each call, so they hold none across a reload.
 */
#include "game/ui/settings_screen.h"

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/services/log.h"
#include "engine/services/preferences.h"
#include "game/config/save_load.h"
#include "game/levels/level_manager.h"
#include "game/scenes/installed_game_for_tests.h"
#include "game/services/camera_speed.h"
#include "game/services/sound_manager.h"
#include "game/session/game_session.h"
#include "game/ui/settings_panel.h"

namespace jamless {
namespace {

// The settings screen opened from the play screen of an installed game.
class SettingsOverPlay : public InstalledGame {
 protected:
  void SetUp() override {
    install({3, std::nullopt});
    // The tests tap Gameplay/Settings first, so the game has to be past the main menu before they
    // begin.
    tapWhenTheWarmUpIsOver();
    run(0.5f);
  }
  engine::GameObject* widget(const std::string& path) { return engine.find("Canvas")->findChild(path); }
  // Calls click() on the button component itself instead of sending a pointer press through the
  // input.
  void tap(const std::string& path) { widget(path)->getComponent<engine::Button>()->click(); }
  std::string text(const std::string& path) { return widget(path)->getComponent<engine::Text>()->text(); }
  std::string label(const std::string& button) { return text("SettingsScreen/ControlPanel/" + button + "/Label"); }
  // The settings screen with its control panel open, as a player reaches the toggles.
  void openControls() {
    tap("Gameplay/Settings");
    tap("SettingsScreen/SettingsMenu/SettingsControl");
  }
  // Hands out the component so that a test can call OnClick() itself, even while the button's menu
  // is hidden or the whole screen is closed.
  SettingsPanelButton& panelButton(const std::string& name) {
    return *widget("SettingsScreen/SettingsMenu/" + name)->getComponent<SettingsPanelButton>();
  }
  void typeLevel(const std::string& text) {
    auto* field = widget("SettingsScreen/ControlPanel/LevelField")->getComponent<engine::TextInput>();
    field->setText(text);
    // Setting the text alone is not the whole entry: endEdit() stands for the player leaving the
    // field.
    field->endEdit();
  }
  void close() {
    tap("SettingsScreen/SettingsClose");
    run(2 * kFrame);  // a reload happens at the end of the frame
  }
  // Asks the session at each call instead of keeping the level manager, which a reload may
  // replace.
  int levelPlayed() { return session().levelManager->levelNumber; }
};

TEST_F(SettingsOverPlay, TheGameStandsStillWhileSettingsShowAndRunsOnAtItsFormerSpeedAfter) {
  engine.time().setTimeScale(2);  // as the speed-up leaves it
  tap("Gameplay/Settings");
  EXPECT_TRUE(active("SettingsScreen"));
  const double before = engine.time().time();
  run(1);
  // An exact comparison: a full second of frames must not move game time at all.
  EXPECT_EQ(engine.time().time(), before);
  close();
  EXPECT_FALSE(active("SettingsScreen"));
  EXPECT_EQ(engine.time().timeScale(), 2);
  EXPECT_EQ(levelPlayed(), 3);  // nothing changed: no reload
  EXPECT_GT(engine.time().time(), before);
}

TEST_F(SettingsOverPlay, TheTogglesShowAndStoreTheRealSettings) {
  // The key stores muting, so it reads opposite to the label: 1 shows as OFF, and the tap below
  // turns it into 0 and ON.
  engine.preferences().setInt("mute_vibration", 1);
  openControls();
  EXPECT_EQ(label("SettingsSound"), "ON");
  EXPECT_EQ(label("SettingsVibration"), "OFF");
  tap("SettingsScreen/ControlPanel/SettingsSound");
  tap("SettingsScreen/ControlPanel/SettingsVibration");
  EXPECT_EQ(label("SettingsSound"), "OFF");
  EXPECT_EQ(label("SettingsVibration"), "ON");
  const SettingsScreen& screen = *widget("Settings")->getComponent<SettingsScreen>();
  const auto face = [&](const std::string& button) {
    return widget("SettingsScreen/ControlPanel/" + button)->getComponent<engine::Image>()->color();
  };
  EXPECT_EQ(face("SettingsSound"), screen.offColour);
  EXPECT_EQ(face("SettingsVibration"), screen.onColour);
  EXPECT_TRUE(SoundManager::Of(engine).muted());
  EXPECT_EQ(engine.preferences().getInt("mute_sound"), 1);
  EXPECT_EQ(engine.preferences().getInt("mute_vibration"), 0);
  // Empties the queue of earlier requests, so that the single one counted below belongs to the tap
  // that turns the sound back on.
  engine.audio().drainPlayRequests();
  tap("SettingsScreen/ControlPanel/SettingsSound");
  EXPECT_EQ(label("SettingsSound"), "ON");
  EXPECT_EQ(engine.preferences().getInt("mute_sound"), 0);
  const auto heard = engine.audio().drainPlayRequests();  // the tap answers with its sound
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].clip.name, "tap");
  EXPECT_EQ(heard[0].mixerGroup, "UI");
}

TEST_F(SettingsOverPlay, ANewLevelIsStoredAndPlayedFromTheClose) {
  openControls();
  EXPECT_EQ(widget("SettingsScreen/ControlPanel/LevelField")->getComponent<engine::TextInput>()->text(), "3");
  typeLevel("5");
  EXPECT_EQ(levelPlayed(), 3);  // not before the close
  close();
  EXPECT_EQ(SaveLoad::Fetch(SaveKeys::_level), 5);
  EXPECT_EQ(levelPlayed(), 5);
}

TEST_F(SettingsOverPlay, ALevelFieldThatIsNoLevelChangesNothing) {
  openControls();
  // Empty, letters, zero, negative, a number with a letter after it, and one too large for a
  // 32-bit int (its maximum is 2147483647). For "4x", reading just the leading digits would
  // wrongly give 4.
  for (const char* text : {"", "abc", "0", "-2", "4x", "99999999999"}) {
    SCOPED_TRACE(text);
    typeLevel(text);
    EXPECT_EQ(widget("SettingsScreen/ControlPanel/LevelField")->getComponent<engine::TextInput>()->text(), "3");
  }
  EXPECT_TRUE(engine.log().contains("is not a level number"));
  close();
  EXPECT_EQ(SaveLoad::Fetch(SaveKeys::_level), 3);
  EXPECT_EQ(levelPlayed(), 3);
}

TEST_F(SettingsOverPlay, ResetDeletesTheProgressAndStartsOverFromTheClose) {
  engine.preferences().setInt("Money", 700);
  // Puts level 3 into the saved progress, so that the 1 fetched after the reset shows the entry is
  // gone.
  SaveLoad::Save<int>(SaveKeys::_level.Key, 3);
  SaveLoad::SaveProgress();
  openControls();
  tap("SettingsScreen/ControlPanel/SettingsReset");
  close();
  EXPECT_EQ(SaveLoad::Fetch(SaveKeys::_level), 1);
  EXPECT_EQ(levelPlayed(), 1);
  EXPECT_EQ(engine.preferences().getInt("Money"), 700);  // the money stays the player's
}

TEST_F(SettingsOverPlay, AButtonOpensOnlyItsPanelAndACloseClosesOnlyItsOwn) {
  tap("Gameplay/Settings");
  EXPECT_TRUE(active("SettingsScreen/SettingsMenu"));
  EXPECT_FALSE(active("SettingsScreen/ControlPanel"));
  EXPECT_FALSE(active("SettingsScreen/CameraPanel"));
  tap("SettingsScreen/SettingsMenu/SettingsControl");
  EXPECT_TRUE(active("SettingsScreen/ControlPanel"));
  EXPECT_FALSE(active("SettingsScreen/SettingsMenu"));  // hidden while a panel is open
  // A message naming another panel leaves this one open.
  panelButton("SettingsCamera").OnClick();
  // OnClick() was called directly because the menu holding the camera button is hidden by now.
  EXPECT_TRUE(active("SettingsScreen/ControlPanel"));
  EXPECT_TRUE(active("SettingsScreen/CameraPanel"));
  tap("SettingsScreen/CameraPanel/CameraBack");
  EXPECT_FALSE(active("SettingsScreen/CameraPanel"));
  EXPECT_TRUE(active("SettingsScreen/ControlPanel"));
  EXPECT_TRUE(active("SettingsScreen/SettingsMenu"));  // the menu follows the last message
  tap("SettingsScreen/ControlPanel/ControlBack");
  EXPECT_FALSE(active("SettingsScreen/ControlPanel"));
  // Closed with a panel open, the screen opens again on its menu.
  tap("SettingsScreen/SettingsMenu/SettingsControl");
  close();
  tap("Gameplay/Settings");
  EXPECT_TRUE(active("SettingsScreen/SettingsMenu"));
  EXPECT_FALSE(active("SettingsScreen/ControlPanel"));
}

TEST_F(SettingsOverPlay, APanelButtonWithNoPanelListeningOnlyKeepsItsMenu) {
  ASSERT_FALSE(active("SettingsScreen"));  // its panels are not listening
  panelButton("SettingsControl").OnClick();
  EXPECT_EQ(GameSession::Of(engine).settingsMenu.get(), widget("SettingsScreen/SettingsMenu"));
  // Reads the panel's own flag: under a closed screen the panel is inactive in the hierarchy
  // either way, which would prove nothing.
  EXPECT_FALSE(widget("SettingsScreen/ControlPanel")->activeSelf());
  EXPECT_FALSE(active("SettingsScreen"));
}

TEST_F(SettingsOverPlay, TwoTapsOnTheVibrationToggleLeaveItAsStored) {
  // Both starting values are needed: a toggle that wrote the same value on every tap would pass
  // for one of them and fail for the other.
  for (const int muted : {0, 1}) {
    SCOPED_TRACE(muted);
    engine.preferences().setInt("mute_vibration", muted);
    openControls();
    const std::string shown = muted ? "OFF" : "ON";
    EXPECT_EQ(label("SettingsVibration"), shown);
    tap("SettingsScreen/ControlPanel/SettingsVibration");
    tap("SettingsScreen/ControlPanel/SettingsVibration");
    EXPECT_EQ(label("SettingsVibration"), shown);
    EXPECT_EQ(engine.preferences().getInt("mute_vibration"), muted);
    // The next pass opens the screen again after storing its own value, so the label has to be
    // filled from the preference anew.
    close();
  }
}

TEST_F(SettingsOverPlay, TheCameraPanelSetsAndResetsTheCameraSpeeds) {
  // Stored before the panel opens and unlike the standard speed, so the 4.5 shown can only come
  // from the preference.
  engine.preferences().setFloat(std::string(kGlideSpeed.key), 4.5f);
  tap("Gameplay/Settings");
  tap("SettingsScreen/SettingsMenu/SettingsCamera");
  const std::string zoom = "SettingsScreen/CameraPanel/ZoomSpeedRow/";
  const std::string glide = "SettingsScreen/CameraPanel/GlideSpeedRow/";
  EXPECT_EQ(text(zoom + "Name"), "ZOOM SPEED");
  EXPECT_EQ(text(zoom + "Value"), "1.0");
  EXPECT_EQ(text(glide + "Value"), "4.5");  // as stored
  widget(zoom + "ZoomSpeed")->getComponent<engine::Slider>()->setValue(2.25f);
  // The value is shown with one decimal when the panel opens, but with two digits on each side of
  // the point once the slider has moved: 2.25 reads 02.25.
  EXPECT_EQ(text(zoom + "Value"), "02.25");
  EXPECT_FLOAT_EQ(kZoomSpeed.Get(engine), 2.25f);
  tap("SettingsScreen/CameraPanel/CameraReset");
  EXPECT_FLOAT_EQ(kZoomSpeed.Get(engine), kZoomSpeed.standard);
  EXPECT_FLOAT_EQ(kGlideSpeed.Get(engine), kGlideSpeed.standard);
  EXPECT_EQ(text(glide + "Value"), "02.00");
  // The reset has to move the slider as well as the label and the stored speed; here glide goes
  // from 4.5 back to 2.
  EXPECT_FLOAT_EQ(widget(glide + "GlideSpeed")->getComponent<engine::Slider>()->value(), kGlideSpeed.standard);
}

}  // namespace
}  // namespace jamless
