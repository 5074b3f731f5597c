// Main-menu U: Universal Savings. Credits in the bank are safe from other players.
#include <string>

#include "common/console.h"
#include "game/city/city.h"
#include "game/city/numbers.h"
#include "game/city/say.h"
#include "game/multinode/paging.h"

namespace skarn {
namespace {

struct Command {
  char Key;
  void (*Run)(Session&);
};
constexpr Command kCommands[] = {{'D', Deposit}, {'W', Withdraw}};

// The amount is echoed as the caller typed it, leading zeros and all.
void Moved(door::Door& line, std::string_view before, std::string_view amount,
           std::string_view after) {
  SetColor(line, 14);
  line.Write(before);
  SetColor(line, 15);
  line.Write(amount);
  SetColor(line, 14);
  line.WriteLine(after);
  BlankLines(line, 2);
}

void Refused(door::Door& line, std::string_view text) {
  SetColor(line, 12);
  line.WriteLine(text);
  BlankLines(line, 1);
}

std::string AskAmount(door::Door& line, std::string_view before, std::string_view after) {
  BlankLines(line, 2);
  SetColor(line, 11);
  line.Write(before);
  SetColor(line, 15);
  line.Write("!");
  SetColor(line, 11);
  line.Write(after);
  SetColor(line, 15);
  std::string typed = line.ReadLine();
  BlankLines(line, 2);
  return typed;
}

}  // namespace

void BankMenu(Session& s) {
  door::Door& line = s.Line;
  const PlayerRecord& p = s.CurrentPlayer;
  for (;;) {
    CheckIncomingPage(s);
    line.ClearScreen();
    ShowScreen(line, s.Files, 'e');
    SayNumberLine(line, 14, "Credits you're carrying: ", p.Credits, "");
    SayNumberLine(line, 14, "Credits in your account: ", p.BankCredits, "");
    BlankLines(line, 1);
    SetColor(line, 15);
    line.Write("Select A Transaction : ");
    SetColor(line, 11);
    const char key = ReadKeyOf(line, "?DQW");
    line.WriteLine(std::string(1, key));
    if (key == 'Q') return;
    for (const Command& c : kCommands)
      if (c.Key == key) c.Run(s);
  }
}

void Deposit(Session& s) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  const std::string typed =
      AskAmount(line, "Please enter the amount of your deposit, or ", " for all of it : ");
  if (typed == "!") {
    // All of it, unless the account's 32 bits can hold only part; the rest stays on hand.
    const std::int32_t all = CreditsThatFit(p.BankCredits, p.Credits);
    Moved(line, "You deposit ", std::to_string(all), " credits into your account.");
    p.BankCredits += all;
    p.Credits -= all;
    Pause(line);
    return;
  }
  const std::optional<std::int32_t> amount = ParseInt32(typed);
  if (!amount) {
    Refused(line, "You have made an invalid transaction.");
  } else if (*amount >= 1 && *amount <= p.Credits &&
             CreditsThatFit(p.BankCredits, *amount) == *amount) {
    Moved(line, "You deposit ", typed, " credits into your account.");
    p.Credits -= *amount;
    p.BankCredits += *amount;
  } else {
    Refused(line, "That is an invalid number of credits.");
  }
  Pause(line);
}

void Withdraw(Session& s) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  const std::string typed =
      AskAmount(line, "Withdraw how many credits, or ", " for all of them : ");
  if (typed == "!") {
    const std::int32_t all = CreditsThatFit(p.Credits, p.BankCredits);
    Moved(line, "You withdraw ", std::to_string(all), " credits from your account.");
    p.Credits += all;
    p.BankCredits -= all;
    Pause(line);
    return;
  }
  const std::optional<std::int32_t> amount = ParseInt32(typed);
  if (!amount) {
    Refused(line, "You have entered an invalid transaction.");
  } else if (*amount <= p.BankCredits && *amount >= 1 &&
             CreditsThatFit(p.Credits, *amount) == *amount) {
    Moved(line, "You withdraw ", typed, " credits from your account.");
    p.Credits += *amount;
    p.BankCredits -= *amount;
  } else {
    Refused(line, "That is an invalid amount of credits.");
  }
  Pause(line);
}

}  // namespace skarn
