/*
 * Drives a wallet through an engine and its preferences: the balance, its limits at both ends, and
 * the notice after a refused purchase. The tests write the preference directly to set a starting
 * balance, then act through the wallet and read back what it stored. Time passes only through the
 * advance calls, so the notice's delay is counted in frames.
 */
#include "game/levels/wallet.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/services/preferences.h"
#include "game/session/game_session.h"

namespace jamless {
namespace {

class Money : public ::testing::Test {
 protected:
  Money() : info(engine.createObject("Info")), data(engine.createObject("Data").addComponent<Wallet>()) {
    data.InfoText = &info;
    info.setActive(false);
  }
  // Must stay the first member: members are initialised in the order of their declaration, and the
  // two references below come out of this engine.
  engine::Engine engine;
  engine::GameObject& info;
  Wallet& data;
};

TEST_F(Money, IsThePreferenceMoneyAndShowsInTheMoneyText) {
  data.moneyDisplay = &engine.createObject("Money").addComponent<engine::Text>();
  std::vector<std::string> heard;  // what the display showed as each offer heard of the change
  data.onMoneyChanged.Add(info, [&] { heard.push_back(data.moneyDisplay->text()); });
  EXPECT_EQ(GameSession::Of(engine).wallet.get(), &data);
  EXPECT_EQ(data.GetMoney(), 0);
  engine.preferences().setInt("Money", 40);
  engine.advance(0.02f);  // first active: the display catches up
  EXPECT_EQ(data.MoneyText, "40");
  data.AddMoney(250);
  EXPECT_EQ(engine.preferences().getInt("Money"), 290);
  EXPECT_EQ(data.MoneyText, "290");
  // 290 - 300 would be -10, which the wallet stores as 0.
  data.RemoveMoney(300);
  EXPECT_EQ(data.moneyDisplay->text(), "0");
  EXPECT_EQ(heard, (std::vector<std::string>{"290", "0"}));
}

TEST_F(Money, NeverLeavesZeroToIntMax) {
  const int kMax = std::numeric_limits<int>::max();
  struct Case {
    int balance;
    bool add;
    int value;
    int expected;
  };
  // The edges matter most here: removing INT_MIN from 0 gives 2147483648, one more than an int
  // holds, so it must end at kMax. A negative value turns an addition into a removal and the
  // reverse.
  const Case cases[] = {{250, false, 300, 0},      {250, false, 250, 0},
                        {250, false, 100, 150},    {0, true, 250, 250},
                        {kMax - 1, true, 5, kMax}, {0, false, -kMax, kMax},
                        {10, true, -20, 0},        {0, false, std::numeric_limits<int>::min(), kMax}};
  for (const Case& c : cases) {
    engine.preferences().setInt("Money", c.balance);
    c.add ? data.AddMoney(c.value) : data.RemoveMoney(c.value);
    EXPECT_EQ(data.GetMoney(), c.expected) << c.balance << (c.add ? " + " : " - ") << c.value;
    EXPECT_EQ(data.MoneyText, std::to_string(c.expected));
  }
}

TEST_F(Money, ATooDearPurchaseShowsTheNoticeForASecond) {
  engine.preferences().setInt("Money", 250);
  EXPECT_TRUE(data.HasAtLeast(250));
  EXPECT_FALSE(data.HasAtLeast(251));
  // A balance equal to the price is enough, and the notice stays hidden.
  EXPECT_TRUE(data.CanAfford(250));
  EXPECT_FALSE(info.activeSelf());

  EXPECT_FALSE(data.CanAfford(300));
  EXPECT_TRUE(info.activeSelf());
  EXPECT_EQ(data.GetMoney(), 250);
  // 45 frames of 0.02 make 0.9 seconds, just short of kInfoSeconds; the ten frames after them
  // reach 1.1. Staying clear of the exact second keeps float rounding out of the result.
  for (int frame = 0; frame < 45; ++frame) engine.advance(0.02f);
  EXPECT_TRUE(info.activeSelf());
  for (int frame = 0; frame < 10; ++frame) engine.advance(0.02f);
  EXPECT_FALSE(info.activeSelf());
}

}  // namespace
}  // namespace jamless
