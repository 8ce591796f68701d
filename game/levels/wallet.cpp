/*
 * Keeps the balance in the preferences rather than in a member, so every read fetches the stored
 * number. Adding and removing both end in SetMoney, which stores, refreshes the text and only then
 * tells the listeners, so they read the new text.
 */
#include "game/levels/wallet.h"

#include <algorithm>
#include <limits>

#include "engine/core/engine.h"
#include "engine/services/preferences.h"
#include "game/session/game_session.h"

namespace jamless {

void Wallet::onCreate() { GameSession::Of(*engine()).wallet = this; }

// CanAfford schedules this message by name, so the two strings must stay the same.
bool Wallet::receive(std::string_view message) {
  if (message != "HideInfoText") return false;
  HideInfoText();
  return true;
}

int Wallet::GetMoney() const { return engine()->preferences().getInt(kMoneyKey, 0); }

void Wallet::AddMoney(int value) { SetMoney(std::int64_t{GetMoney()} + value); }

// A negative value pays in: removing -20 from 10 leaves 30.
void Wallet::RemoveMoney(int value) { SetMoney(std::int64_t{GetMoney()} - value); }

bool Wallet::CanAfford(int value) {
  if (GetMoney() >= value) return true;
  if (InfoText) InfoText->setActive(true);
  invoke("HideInfoText", kInfoSeconds);
  return false;
}

void Wallet::HideInfoText() {
  if (InfoText) InfoText->setActive(false);
}

void Wallet::UpdateMoneyText() { MoneyText = std::to_string(GetMoney()); }

// Sums are taken in 64 bits and clamped, so neither a large purchase nor a large reward can wrap the balance.
void Wallet::SetMoney(std::int64_t balance) {
  const std::int64_t clamped = std::clamp<std::int64_t>(balance, 0, std::numeric_limits<int>::max());
  engine()->preferences().setInt(kMoneyKey, static_cast<int>(clamped));
  UpdateMoneyText();
  onMoneyChanged.Invoke();
}

}  // namespace jamless
