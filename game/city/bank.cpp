// Main-menu U: Universal Savings. Credits in the bank are safe from other players.
#include "game/city/bank.h"

#include <string>

#include "common/console.h"
#include "common/numbers.h"
#include "game/core/menu.h"

namespace skarn {
namespace {

constexpr MenuCommand kBankCommands[] = {{'?'}, {'D', Deposit}, {'Q', Leave}, {'W', Withdraw}};

// The amount is echoed as the caller typed it, leading zeros and all.
void Moved(door::Door& line, std::string_view before, std::string_view amount,
           std::string_view after) {
  SayRuns(line, {{14, before}, {15, amount}, {14, after}});
  line.WriteLine();
  BlankLines(line, 2);
}

void Refused(door::Door& line, std::string_view text) {
  SayLines(line, 12, {text});
  BlankLines(line, 1);
}

std::string AskAmount(door::Door& line, std::string_view before, std::string_view after) {
  BlankLines(line, 2);
  SayRuns(line, {{11, before}, {15, "!"}, {11, after}});
  SetColor(line, 15);
  std::string typed = line.ReadLine();
  BlankLines(line, 2);
  return typed;
}

// The texts of one direction of a transfer.
struct TransferTexts {
  std::string_view Ask, AskAfter;    // around the "!" that means all of it
  std::string_view Done, DoneAfter;  // around the amount moved
  std::string_view NotANumber, BadAmount;
};

constexpr TransferTexts kDeposit{"Please enter the amount of your deposit, or ",
                                 " for all of it : ",
                                 "You deposit ",
                                 " credits into your account.",
                                 "You have made an invalid transaction.",
                                 "That is an invalid number of credits."};
constexpr TransferTexts kWithdrawal{"Withdraw how many credits, or ",
                                    " for all of them : ",
                                    "You withdraw ",
                                    " credits from your account.",
                                    "You have entered an invalid transaction.",
                                    "That is an invalid amount of credits."};

// An amount typed, or "!" for all of it, from one balance to the other. All of it stops where the
// receiving 32 bits are full (the rest stays); a typed amount must fit whole.
void MoveCredits(door::Door& line, const TransferTexts& t, I32& from, I32& to) {
  const std::string typed = AskAmount(line, t.Ask, t.AskAfter);
  if (typed == "!") {
    const std::int32_t all = CreditsThatFit(to, from);
    Moved(line, t.Done, std::to_string(all), t.DoneAfter);
    to += all;
    from -= all;
    Pause(line);
    return;
  }
  const std::optional<std::int32_t> amount = ParseInt32(typed);
  if (!amount) {
    Refused(line, t.NotANumber);
  } else if (*amount >= 1 && *amount <= from && CreditsThatFit(to, *amount) == *amount) {
    Moved(line, t.Done, typed, t.DoneAfter);
    from -= *amount;
    to += *amount;
  } else {
    Refused(line, t.BadAmount);
  }
  Pause(line);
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
              .Commands = kBankCommands});
}

void Deposit(Session& s) {
  MoveCredits(s.Line, kDeposit, s.CurrentPlayer.Credits, s.CurrentPlayer.BankCredits);
}

void Withdraw(Session& s) {
  MoveCredits(s.Line, kWithdrawal, s.CurrentPlayer.BankCredits, s.CurrentPlayer.Credits);
}

}  // namespace skarn
