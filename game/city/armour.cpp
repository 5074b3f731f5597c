// Main-menu K: the armour shop, kept by a Klingon who wanted to be a warrior instead.
#include "game/city/armour.h"

#include <string>
#include <vector>

#include "common/catalogue.h"
#include "common/console.h"
#include "common/errors.h"
#include "game/city/shop.h"
#include "game/core/menu.h"

namespace skarn {
namespace {

constexpr MenuCommand kArmourCommands[] = {
    {'?'}, {'B', BuyArmour}, {'L', ListArmour}, {'Q', Leave}, {'S', SellArmour}};

std::vector<ArmorRecord> ShowArmourList(Session& s) {
  door::Door& line = s.Line;
  std::vector<ArmorRecord> suits = LoadCatalogue<ArmorRecord>(s.Files, ArmorFileName);
  line.ClearScreen();
  SayLines(line, 15, {"Armor Name                 Armor Class     Cost"});
  SayLines(line, 14, {std::string(52, '-')});
  SetColor(line, 11);
  for (std::size_t i = 0; i < suits.size(); ++i) {
    const ArmorRecord& a = suits[i];
    line.Write(ListNumber(static_cast<int>(i + 1)) + Untrusted(line, a.ArmorName.View()));
    AtColumn(line, 28);
    // A space where a negative class has its sign, so the digits line up.
    line.Write((a.ArmorClass >= 0 ? " " : "") + std::to_string(a.ArmorClass));
    AtColumn(line, 44);
    line.WriteLine(std::to_string(a.ArmorCost));
  }
  return suits;
}

}  // namespace

void ArmourShopMenu(Session& s) {
  RunMenu(s, {.Section = 'k', .BlankLinesAfterEcho = 1, .Commands = kArmourCommands});
}

void ListArmour(Session& s) {
  ShowArmourList(s);
  BlankLines(s.Line, 1);
  Pause(s.Line);
}

void BuyArmour(Session& s) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  if (WearsArmor(p)) {
    SayLinesAndPause(line, 12,
                     {"  Regulations require that any given citizen may own only one suit of",
                      "armor at any given time.  You must sell your current armor before you can",
                      "buy new armor."});
    return;
  }
  const std::vector<ArmorRecord> suits = ShowArmourList(s);
  const ListChoice choice = AskListChoice(line, "Buy which set of armor? (", suits.size());
  if (choice.Answer == ListAnswer::Quit) return;
  if (choice.Answer == ListAnswer::Invalid) {
    SaySpeech(line, 14,
              {"  You blasted fool!  You can not even speak your own language!  If you",
               "want to buy a blasted set of armor then identify it by the correct", "number!"});
    BlankLines(line, 1);
    SayLinesAndPause(line, 10,
                     {"  This clerk is obviously not very patient with her customers.  Next time",
                      "make sure you enter a valid number."});
    return;
  }
  const ArmorRecord& chosen = suits[choice.Index];
  if (p.Credits < chosen.ArmorCost) {
    SayLines(line, 10,
             {"  The Klingon clerk punches up your credit information and sees that you",
              "have come up a bit short."});
    BlankLines(line, 1);
    const std::string last =
        std::string("how many credits ") + (p.Sex == 'M' ? "he" : "she") + " has!";
    SaySpeech(line, 14,
              {"  You idiot!  You do not have that many credits.  I could have been a",
               "great warrior.  I could have fought with my brother in the Fr'ahq War.",
               "But instead I am dealing with an idiot like you who does not even know", last});
    BlankLines(line, 1);
    Pause(line);
    return;
  }
  p.Credits -= chosen.ArmorCost;
  p.Armor = chosen;
  SayLines(
      line, 10,
      {"  The saleswoman grabs the requested armor from the rack and slams it",
       "in front of you.  You quickly transfer the proper credits into your store", "account."});
  BlankLines(line, 1);
  SaySpeech(line, 14,
            {"  Here is your armor!  Now why don't you get the heck out of here and",
             "leave me alone.  This is the worst job in the universe!"});
  BlankLines(line, 1);
  Pause(line);
}

void SellArmour(Session& s) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  if (!WearsArmor(p)) {
    SayLinesAndPause(line, 12, {"You do not have any armor to sell."});
    return;
  }
  const std::int32_t price = p.Armor.ArmorCost / 2;
  SayNumberLine(line, 11, "The clerk offers you ", price, " credits.");
  if (!SellBack(s, p.Armor.ArmorName.View(), price)) return;
  SetNoArmor(p.Armor);
  SayLinesAndPause(line, 10,
                   {"  The saleswoman snatches the armor away from you, then transfers the agreed",
                    "upon amount of credits into your account."});
}

}  // namespace skarn
