#include "game/ui/settings_screen.h"

#include <charconv>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/services/log.h"
#include "engine/ui/widgets.h"
#include "game/config/save_load.h"
#include "game/services/device_vibration.h"
#include "game/services/sound_manager.h"

namespace jamless {
namespace {

const char* OnOff(bool on) { return on ? "ON" : "OFF"; }

}  // namespace

bool SettingsScreen::receive(std::string_view message) {
  if (message == "LevelEdited") {
    if (levelField) SetLevel(levelField->text());
    return true;
  }
  void (SettingsScreen::*action)() = message == "Open"              ? &SettingsScreen::Open
                                    : message == "Close"           ? &SettingsScreen::Close
                                    : message == "ToggleSound"     ? &SettingsScreen::ToggleSound
                                    : message == "ToggleVibration" ? &SettingsScreen::ToggleVibration
                                    : message == "ResetData"       ? &SettingsScreen::ResetData
                                                                   : nullptr;
  if (!action) return false;
  (this->*action)();
  return true;
}

void SettingsScreen::Open() {
  if (open_) return;
  open_ = true;
  engine::Time& time = engine()->time();
  speedBefore_ = time.timeScale();
  time.setTimeScale(0);
  if (levelField) levelField->setText(std::to_string(SaveLoad::Fetch(SaveKeys::_level)));
  showSettings();
  // Its panels hide as they wake; the menu shows, whatever panel was open when the screen last closed.
  if (panel) panel->setActive(true);
  if (menu) menu->setActive(true);
}

void SettingsScreen::Close() {
  if (!open_) return;
  open_ = false;
  if (panel) panel->setActive(false);
  engine()->time().setTimeScale(speedBefore_);
  if (hasToReload_) {
    hasToReload_ = false;
    engine()->loadScene(engine()->sceneIndex());
  }
}

// A screen gone while open (its scene unloaded) must not leave the game standing still.
void SettingsScreen::onDestroy() {
  if (open_) engine()->time().setTimeScale(speedBefore_);
}

void SettingsScreen::ToggleSound() {
  SoundManager& sounds = SoundManager::Of(*engine());
  sounds.SetMute(!sounds.muted());
  showSettings();
}

void SettingsScreen::ToggleVibration() {
  DeviceVibration::SetMuted(*engine(), !DeviceVibration::Muted(*engine()));
  showSettings();
}

void SettingsScreen::ResetData() {
  SaveLoad::DeleteProgress();
  // The store keeps what it read in memory, and would write it back: start it afresh, as a new run would.
  SaveLoad::Open(*engine());
  hasToReload_ = true;
  if (levelField) levelField->setText(std::to_string(SaveLoad::Fetch(SaveKeys::_level)));
}

void SettingsScreen::SetLevel(const std::string& text) {
  int level = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
  if (error != std::errc() || end != text.data() + text.size() || level < 1) {
    engine()->log().line("Settings: \"" + text + "\" is not a level number; the level stays as it was");
    if (levelField) levelField->setText(std::to_string(SaveLoad::Fetch(SaveKeys::_level)));
    return;
  }
  SaveLoad::Save<int>(SaveKeys::_level.Key, level);
  SaveLoad::SaveProgress();
  hasToReload_ = true;
}

void SettingsScreen::showSettings() {
  showToggle(soundLabel, !SoundManager::Of(*engine()).muted());
  showToggle(vibrationLabel, !DeviceVibration::Muted(*engine()));
}

// The label says it, and the button's face under it shows it at a glance.
void SettingsScreen::showToggle(engine::Text* label, bool on) const {
  if (!label) return;
  label->setText(OnOff(on));
  const engine::Transform* face = label->transform().parent();
  if (auto* image = face ? face->gameObject().getComponent<engine::Image>() : nullptr)
    image->setColor(on ? onColour : offColour);
}

}  // namespace jamless
