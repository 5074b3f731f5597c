// What the league has told this board, kept in league.dat in the game directory: each member's
// last packet, its players' standings, the league's news of the last days, packets refused, and
// this board's own export count and the milestones of its players already announced.
//
// A text file of tab-separated lines (as the packets are), replaced whole under its lock, so an
// import applies a whole packet or none. Lines that do not read are dropped: the file is ours,
// but a file in the game directory is checked like anything else from outside.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/gamefiles.h"
#include "league/packet.h"

namespace skarn::league {

inline constexpr std::string_view StateFileName = "league.dat";
inline constexpr std::size_t SeenWindow = 32;   // sequence numbers remembered per board
inline constexpr std::size_t RefusedKept = 50;  // refusals remembered for the sysop
inline constexpr int NewsDaysKept = 7;
inline constexpr std::size_t NewsKept = 500;  // the newest, whatever their days

struct BoardState {
  FtnAddress Address;
  std::string Name;
  std::uint64_t LastSequence = 0;   // the newest packet whose standings stand here
  Date LastDate;                    // that packet's day
  Date ReceivedOn;                  // the day this board last imported one of its packets
  std::vector<std::uint64_t> Seen;  // the newest SeenWindow sequence numbers taken, ascending
  std::vector<Standing> Players;
};

struct OwnMilestones {
  std::string Alias;
  bool Borg = false;
  bool Level21 = false;
  std::optional<Date> WonOn;
};

struct StoredNews {
  Date On;
  std::string Board;  // the name of the board it came from
  std::string Text;
};

struct RefusedPacket {
  std::string When;    // "YYYY-MM-DD HH:MM:SS"
  std::string KeptAs;  // the file's name in the refused folder (ours, never the sender's)
  std::string Reason;
};

// Mail taken from a packet and not yet filed into the message base.
struct PendingMail {
  std::string FromBoard;
  LeagueMail Mail;
};

struct LeagueState {
  std::uint64_t Sequence = 0;  // this board's last export number
  std::optional<Date> LastExport;
  std::int32_t MailMark = 0;  // the highest message number already looked at for league mail
  std::vector<OwnMilestones> Own;
  std::vector<BoardState> Boards;
  std::vector<StoredNews> News;
  std::vector<RefusedPacket> Refused;
  std::vector<PendingMail> Pending;

  BoardState* FindBoard(const FtnAddress& address);
  const BoardState* FindBoard(const FtnAddress& address) const;
};

LeagueState ParseState(std::string_view bytes);
std::string FormatState(const LeagueState& state);

LeagueState LoadState(const GameDir& dir);
// Read, changed and replaced under league.dat's lock; `change` returns false to write nothing.
// The callback must not touch another game file.
void UpdateState(GameDir& dir, const std::function<bool(LeagueState&)>& change);

}  // namespace skarn::league
