/*
 * Keeps the player's balance in the engine's preferences and reads it from there each time. Every
 * change goes through SetMoney, which clamps, stores and then refreshes the displayed text.
 */
#include "game/levels/data_manager.h"

#include <algorithm>
#include <limits>

#include "engine/core/engine.h"
#include "engine/services/preferences.h"
#include "game/session/game_session.h"

namespace jamless {

void DataManager::onCreate() { GameSession::Of(*engine()).money = this; }

bool DataManager::receive(std::string_view message) {
  if (message != "HideInfoText") return false;
  HideInfoText();
  return true;
}

int DataManager::GetMoney() const { return engine()->preferences().getInt(kMoneyKey, 0); }

void DataManager::AddMoney(int value) { SetMoney(std::int64_t{GetMoney()} + value); }

// With 30 left, removing 50 stores 0, not -20.
void DataManager::RemoveMoney(int value) { SetMoney(std::int64_t{GetMoney()} - value); }

// Nothing is deducted here; that takes a call to RemoveMoney. A refusal shows the info text and
// schedules its hiding by name, which must match the one receive() compares.
bool DataManager::isEnoughMoney(int value) {
  if (GetMoney() >= value) return true;
  if (InfoText) InfoText->setActive(true);
  invoke("HideInfoText", kInfoSeconds);
  return false;
}

void DataManager::HideInfoText() {
  if (InfoText) InfoText->setActive(false);
}

void DataManager::UpdateMoneyUi() { MoneyText = std::to_string(GetMoney()); }

// Sums are taken in 64 bits and clamped, so neither a large purchase nor a large reward can wrap the balance.
void DataManager::SetMoney(std::int64_t balance) {
  const std::int64_t clamped = std::clamp<std::int64_t>(balance, 0, std::numeric_limits<int>::max());
  engine()->preferences().setInt(kMoneyKey, static_cast<int>(clamped));
  UpdateMoneyUi();
}

}  // namespace jamless
