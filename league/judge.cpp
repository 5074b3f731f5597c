// Whether a signed packet is one this board takes, passes on or refuses, and how it is taken.
#include <algorithm>
#include <cctype>
#include <chrono>

#include "league/league.h"

namespace skarn::league {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}

bool SeenBefore(const BoardState& board, std::uint64_t sequence) {
  if (std::ranges::find(board.Seen, sequence) != board.Seen.end()) return true;
  // Older than every number remembered: taken long ago, or never to be told apart from it.
  return board.Seen.size() >= SeenWindow && sequence < board.Seen.front();
}

Verdict Refuse(std::string reason) { return {Verdict::Kind::Refuse, std::move(reason)}; }

}  // namespace

Verdict Judge(const Packet& p, const LeagueConfig& c, const LeagueState& st, const Date& today) {
  if (p.LeagueKey != c.LeagueKey) return Refuse("of another league (key " + p.LeagueKey + ")");
  if (p.Origin == c.BoardAddress) return Refuse("claims to come from this board");
  const Member* origin = c.FindMember(p.Origin);
  if (!origin) return Refuse("from " + FormatFtnAddress(p.Origin) + ", which is no member");
  if (p.Sender != p.Origin && origin->Via != p.Sender)
    return Refuse("from " + origin->Name + " through " + FormatFtnAddress(p.Sender) +
                  ", which is not its hub");
  if (DayNumber(p.Written) > DayNumber(today) + 1)
    return Refuse("dated " + FormatDate(p.Written) + ", in the future");
  if (p.To != c.BoardAddress) {
    const Member* to = c.FindMember(p.To);
    if (c.Forward && to && !to->Via && p.Sender == p.Origin && p.To != p.Origin)
      return {Verdict::Kind::Forward, {}};
    return Refuse("for " + FormatFtnAddress(p.To) + ", not for this board");
  }
  if (const BoardState* board = st.FindBoard(p.Origin); board && SeenBefore(*board, p.Sequence))
    return Refuse("already taken (number " + std::to_string(p.Sequence) + " from " + origin->Name +
                  ")");
  return {Verdict::Kind::Apply, {}};
}

bool ApplyPacket(const Packet& p, const LeagueConfig& c, LeagueState& st, const Date& today) {
  BoardState* board = st.FindBoard(p.Origin);
  if (!board) {
    st.Boards.push_back({p.Origin, {}, 0, p.Written, today, {}, {}});
    board = &st.Boards.back();
  }
  if (SeenBefore(*board, p.Sequence)) return false;
  board->Seen.insert(std::ranges::upper_bound(board->Seen, p.Sequence), p.Sequence);
  if (board->Seen.size() > SeenWindow) board->Seen.erase(board->Seen.begin());
  board->ReceivedOn = today;
  const Member* origin = c.FindMember(p.Origin);
  const std::string name = origin ? origin->Name : p.BoardName;
  board->Name = name;
  // Packets may come out of order after days offline: the newest standings win.
  if (p.Sequence > board->LastSequence) {
    board->LastSequence = p.Sequence;
    board->LastDate = p.Written;
    board->Players = p.Players;
  }
  for (const NewsLine& n : p.News) st.News.push_back({n.On, name, n.Text});
  for (const LeagueMail& m : p.Mail)
    if (SameName(m.ToBoard, c.BoardName)) st.Pending.push_back({name, m});
  PruneNews(st, today);
  return true;
}

void PruneNews(LeagueState& st, const Date& today) {
  std::erase_if(st.News, [&](const StoredNews& n) {
    return DayNumber(n.On) < DayNumber(today) - NewsDaysKept;
  });
  if (st.News.size() > NewsKept)
    st.News.erase(st.News.begin(), st.News.end() - static_cast<long>(NewsKept));
}

}  // namespace skarn::league
