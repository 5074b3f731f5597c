// Main-menu U: Universal Savings. Credits in the bank are safe from other players.
#include <string>

#include "common/console.h"
#include "common/numbers.h"
#include "game/city/city.h"
#include "game/core/menu.h"

namespace skarn {
namespace {

constexpr MenuCommand kCommands[] = {{'?'}, {'D', Deposit}, {'Q', Leave}, {'W', Withdraw}};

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

void BankFigures(Session& s) {
  SayNumberLine(s.Line, 14, "Credits you're carrying: ", s.CurrentPlayer.Credits, "");
  SayNumberLine(s.Line, 14, "Credits in your account: ", s.CurrentPlayer.BankCredits, "");
  BlankLines(s.Line, 1);
}

}  // namespace

void BankMenu(Session& s) {
  RunMenu(s, {.Section = 'e',
              .Figures = BankFigures,
              .Prompt = "Select A Transaction : ",
              .Commands = kCommands});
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
