// Universal Savings: deposits and withdrawals, "!" for all, the amount echoed as typed.
#include "game/city/bank.h"

#include <gtest/gtest.h>

#include "game/core/testing/world.h"

namespace skarn {
namespace {

using testing::GameWorld;

struct MoveCase {
  const char* Typed;
  int OnHand, InBank;
  const char* Said;
  int OnHandAfter, InBankAfter;
};

// The amount typed at the move's question, what the teller says, and both balances after.
void ExpectMove(void (*move)(Session&), const std::string& question, const MoveCase& c) {
  GameWorld w;
  w.Player().Credits = c.OnHand;
  w.Player().BankCredits = c.InBank;
  EXPECT_TRUE(w.Play(std::string(c.Typed) + "\r ", move));
  EXPECT_NE(w.Text().find(question + c.Typed + "\n\n\n" + c.Said), std::string::npos)
      << c.Typed << "\n"
      << w.Text();
  EXPECT_EQ(static_cast<int>(w.Player().Credits), c.OnHandAfter) << c.Typed;
  EXPECT_EQ(static_cast<int>(w.Player().BankCredits), c.InBankAfter) << c.Typed;
}

TEST(Bank, Deposits) {
  const MoveCase cases[] = {
      {"100", 100, 5, "You deposit 100 credits into your account.\n\n\n[PAUSE]", 0, 105},
      {"007", 100, 5, "You deposit 007 credits into your account.\n\n\n[PAUSE]", 93, 12},
      {"!", 100, 5, "You deposit 100 credits into your account.\n\n\n[PAUSE]", 0, 105},
      {"!", 0, 5, "You deposit 0 credits into your account.\n\n\n[PAUSE]", 0, 5},
      {"101", 100, 5, "That is an invalid number of credits.\n\n[PAUSE]", 100, 5},
      {"0", 100, 5, "That is an invalid number of credits.\n\n[PAUSE]", 100, 5},
      {"-7", 100, 5, "That is an invalid number of credits.\n\n[PAUSE]", 100, 5},
      {"lots", 100, 5, "You have made an invalid transaction.\n\n[PAUSE]", 100, 5},
      {"2147483648", 100, 5, "You have made an invalid transaction.\n\n[PAUSE]", 100, 5},
      {"!!", 100, 5, "You have made an invalid transaction.\n\n[PAUSE]", 100, 5},
      // An account near the 32-bit limit takes only what fits; nothing wraps or is lost.
      {"!", 100, 2147483600, "You deposit 47 credits into your account.\n\n\n[PAUSE]", 53,
       2147483647},
      {"47", 100, 2147483600, "You deposit 47 credits into your account.\n\n\n[PAUSE]", 53,
       2147483647},
      {"48", 100, 2147483600, "That is an invalid number of credits.\n\n[PAUSE]", 100, 2147483600},
  };
  for (const MoveCase& c : cases)
    ExpectMove(Deposit, "Please enter the amount of your deposit, or ! for all of it : ", c);
}

TEST(Bank, Withdrawals) {
  const MoveCase cases[] = {
      {"50", 1, 50, "You withdraw 50 credits from your account.\n\n\n[PAUSE]", 51, 0},
      {"0050", 1, 60, "You withdraw 0050 credits from your account.\n\n\n[PAUSE]", 51, 10},
      {"!", 1, 50, "You withdraw 50 credits from your account.\n\n\n[PAUSE]", 51, 0},
      {"51", 1, 50, "That is an invalid amount of credits.\n\n[PAUSE]", 1, 50},
      {"0", 1, 50, "That is an invalid amount of credits.\n\n[PAUSE]", 1, 50},
      {"5x", 1, 50, "You have entered an invalid transaction.\n\n[PAUSE]", 1, 50},
      {"!", 2147483600, 100, "You withdraw 47 credits from your account.\n\n\n[PAUSE]", 2147483647,
       53},
      {"48", 2147483600, 100, "That is an invalid amount of credits.\n\n[PAUSE]", 2147483600, 100},
  };
  for (const MoveCase& c : cases)
    ExpectMove(Withdraw, "Withdraw how many credits, or ! for all of them : ", c);
}

TEST(Bank, TheMenuShowsBothBalances) {
  GameWorld w;
  w.Player().Credits = 100;
  w.Player().BankCredits = 0;
  EXPECT_TRUE(w.Play("D007\r ?W!\r Q", BankMenu));
  const std::string text = w.Text();
  EXPECT_NE(text.find("Credits you're carrying: 100\nCredits in your account: 0\n\n"
                      "Select A Transaction : D\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Credits you're carrying: 93\nCredits in your account: 7\n\n"
                      "Select A Transaction : ?\n"),
            std::string::npos);
  EXPECT_NE(text.find("Credits you're carrying: 100\nCredits in your account: 0\n\n"
                      "Select A Transaction : Q\n"),
            std::string::npos);
}

}  // namespace
}  // namespace skarn
