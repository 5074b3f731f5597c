#include "game/city/shop.h"

#include <string>

#include "common/console.h"
#include "common/numbers.h"

namespace skarn {

ListChoice AskListChoice(door::Door& line, std::string_view question, std::size_t count) {
  BlankLines(line, 1);
  WriteAlternating(line, 14, 15, {question, "0 Quits", ") : "});
  const std::string typed = line.ReadLine();
  BlankLines(line, 1);
  if (typed == "0") return {};
  const std::optional<std::int32_t> n = ParseInt32(typed);
  if (!n || *n < 1 || static_cast<std::size_t>(*n) > count) return {ListAnswer::Invalid};
  return {ListAnswer::Chosen, static_cast<std::size_t>(*n - 1)};
}

bool SellBack(Session& s, std::string_view item, std::int32_t price) {
  door::Door& line = s.Line;
  BlankLines(line, 1);
  SayRuns(line, {{14, "Sell your "}, {11, Untrusted(line, item)}, {14, "? "}});
  if (AskYesNo(line) == 'N') return false;
  PlayerRecord& p = s.CurrentPlayer;
  AddCapped(p.Credits, price);
  return true;
}

}  // namespace skarn
