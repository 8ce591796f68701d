/*
 * Buttons broadcast an open or close flag with a panel name over the session's settings channel,
 * and each listening panel compares that name with its own. A button stores its menu in the
 * session before it sends, because the panels' handler finds the menu there to hide or show it.
 */
#include "game/ui/settings_panel.h"

#include "engine/core/engine.h"
#include "game/session/game_session.h"

namespace jamless {

std::string_view NameOf(SettingsPanelId panel) {
  switch (panel) {
    case SettingsPanelId::Camera:
      return "Camera";
    case SettingsPanelId::Control:
      break;
  }
  return "Control";
}

void SettingsPanel::onEnable() {
  // The handler holds a bare `this`, so onDisable must take it off the channel before the
  // component goes.
  GameSession::Of(*engine()).settingsChannel.Add(*this,
                                                 [this](bool open, std::string_view name) { Setting(open, name); });
  if (panel) panel->setActive(false);
}

void SettingsPanel::onDisable() { GameSession::Of(*engine()).settingsChannel.Remove(*this); }

void SettingsPanel::Setting(bool open, std::string_view name) {
  if (engine::GameObject* menu = GameSession::Of(*engine()).settingsMenu.get()) menu->setActive(!open);
  if (name == NameOf(id) && panel) panel->setActive(open);
}

void SettingsPanel::Close() {
  const auto& channel = GameSession::Of(*engine()).settingsChannel;
  // Sent through the channel rather than hidden directly, so that the menu comes back too.
  if (!channel.empty()) channel.Invoke(false, NameOf(id));
}

bool SettingsPanel::receive(std::string_view message) {
  if (message == "Close") {
    Close();
  } else if (message == "OnReset") {
    OnReset();
  } else {
    return false;
  }
  return true;
}

void SettingsPanelButton::OnClick() {
  GameSession& session = GameSession::Of(*engine());
  session.settingsMenu = settingsMenu;
  if (!session.settingsChannel.empty()) session.settingsChannel.Invoke(true, NameOf(panel));
}

bool SettingsPanelButton::receive(std::string_view message) {
  if (message != "OnClick") return false;
  OnClick();
  return true;
}

}  // namespace jamless
