#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/session/multicast.h"

namespace jamless {

// The soft currency: the balance is the preference "Money" (0 when absent) and never leaves 0 … INT_MAX.
// Keeps the money display up to date and shows a short notice when a purchase is refused. Registers itself on the
// game session when created.
class Wallet : public engine::ComponentOf<Wallet> {
 public:
  static constexpr std::string_view kMoneyKey = "Money";
  static constexpr float kInfoSeconds = 1;

  std::string MoneyText;  // the balance as the money display shows it
  // Raised after every change of the balance.
  Multicast<> onMoneyChanged;
  engine::Ref<engine::GameObject> InfoText;

  void onCreate() override;
  void onStart() override { UpdateMoneyText(); }
  bool receive(std::string_view message) override;

  int GetMoney() const;
  void AddMoney(int value);
  void RemoveMoney(int value);
  // True when the balance covers `value`; otherwise shows InfoText for a second and returns false.
  bool CanAfford(int value);
  bool HasAtLeast(int value) const { return GetMoney() >= value; }
  void HideInfoText();
  void UpdateMoneyText();

 private:
  void SetMoney(std::int64_t balance);
};

}  // namespace jamless
