#pragma once
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
}

namespace jamless {

// The panels of the settings screen. A panel's name is the message that opens or closes it.
enum class SettingsPanelId { Camera = 0, Control = 1 };
std::string_view NameOf(SettingsPanelId panel);

// A panel of the settings screen: hidden until a message on the session's settings channel opens it by name, and
// hidden again by a close message of its own name. Every listening panel hears every message, so the menu that
// opened a panel hides on an open message and shows again on a close message, whichever panel it names.
class SettingsPanel : public engine::ComponentOf<SettingsPanel> {
 public:
  engine::GameObject* panel = nullptr;  // the panel's content
  SettingsPanelId id = SettingsPanelId::Control;

  void Setting(bool open, std::string_view name);
  // Asks for this panel to close, as its own close button does.
  void Close();
  // Puts the panel's values back as they first were; a panel with nothing to put back does nothing.
  void OnReset() { ResetValues(); }

  bool receive(std::string_view message) override;
  void onEnable() override;
  void onDisable() override;

 protected:
  virtual void ResetValues() {}
};

// A button of a settings menu that opens the panel `panel`, and keeps `settingsMenu` (the menu holding it) with the
// session so that the panels can hide it while one is open. With no panel listening nothing opens.
class SettingsPanelButton final : public engine::ComponentOf<SettingsPanelButton> {
 public:
  engine::Ref<engine::GameObject> settingsMenu;
  SettingsPanelId panel = SettingsPanelId::Control;

  void OnClick();
  bool receive(std::string_view message) override;
};

}  // namespace jamless
