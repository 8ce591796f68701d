#pragma once
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/render/color.h"

namespace engine {
class GameObject;
class Text;
class TextInput;
}  // namespace engine

namespace jamless {

// The settings screen over play: a menu of buttons that open its panels (see SettingsPanel), and what the control
// panel holds: the sound and vibration toggles (each showing "ON" or "OFF", as the stored setting is), the reset
// of all progress, and the level field. The game stands still while it shows, and runs again at its former speed
// when it closes; a reset or a new level reloads the scene on close.
class SettingsScreen final : public engine::ComponentOf<SettingsScreen> {
 public:
  engine::GameObject* panel = nullptr;  // the screen itself, shown by Open()
  engine::GameObject* menu = nullptr;   // the menu of panel buttons, shown whenever the screen opens
  engine::Text* soundLabel = nullptr;
  engine::Text* vibrationLabel = nullptr;
  engine::TextInput* levelField = nullptr;
  // The face of a toggle button, under its label, while its setting is on and while it is off.
  engine::Color onColour{0.2f, 0.6f, 0.3f, 1};
  engine::Color offColour{0.45f, 0.45f, 0.5f, 1};

  bool receive(std::string_view message) override;
  void Open();
  void Close();
  void ToggleSound();
  void ToggleVibration();
  // Deletes the stored progress: the player's explicit choice, behind its own button.
  void ResetData();
  // Stores `text` as the level to play, when it is a whole number from 1 on; anything else is refused with a
  // message and changes nothing.
  void SetLevel(const std::string& text);

  bool open() const { return open_; }
  bool hasToReload() const { return hasToReload_; }

  void onDestroy() override;

 private:
  void showSettings();
  void showToggle(engine::Text* label, bool on) const;

  bool open_ = false;
  bool hasToReload_ = false;
  float speedBefore_ = 1;
};

}  // namespace jamless
