// What the weapon and armour shops share: choosing from the list just shown, and selling back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/core/session.h"

namespace skarn {

enum class ListAnswer { Quit, Invalid, Chosen };
struct ListChoice {
  ListAnswer Answer = ListAnswer::Quit;
  std::size_t Index = 0;  // 0-based, when Chosen
};

// "<question>(0 Quits) : " and the line typed: 0 quits, 1 to `count` chooses, anything else is
// no number of the list.
ListChoice AskListChoice(door::Door& line, std::string_view question, std::size_t count);

// "Sell your <item>? " after the clerk's offer; on Y the price is paid, as far as the credits on
// hand can hold it. True when sold: the shop takes the item and says so.
bool SellBack(Session& s, std::string_view item, std::int32_t price);

}  // namespace skarn
