// What the league has told this board, kept in league.dat in the game directory: each member's
// last packet, its players' standings, the league's news of the last days, packets refused, and
// this board's own export count and the milestones of its players already announced.
//
// A text file of tab-separated lines (as the packets are), replaced whole under its lock, so an
// import applies a whole packet or none. Lines that do not read are dropped: the file is ours,
// but a file in the game directory is checked like anything else from outside.
//
// In common/ because the game shows it too (the league standings and news); skarnleague writes it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/gamefiles.h"
#include "common/league_config.h"
#include "common/users.h"

namespace skarn::league {

inline constexpr std::size_t MaxPlayers = 100;  // the users file's capacity
inline constexpr std::size_t MaxBodyLines = 100;
inline constexpr std::size_t AliasWidth = 14;  // the player record's alias
inline constexpr std::size_t BoardNameWidth = 30;
inline constexpr std::size_t SubjectWidth = 17;  // as a player types it
inline constexpr std::size_t LineWidth = 79;     // a news line, a message line

struct Standing {
  std::string Alias;
  char Race = 'H';  // H K C R F V
  int Level = 1;    // 1..21
  int Wins = 0;     // 0..32767
  int Losses = 0;
  std::int32_t Experience = 0;  // 0 and up
  std::optional<Date> WonOn;    // the day the origin first saw the game won
  friend bool operator==(const Standing&, const Standing&) = default;
};

struct LeagueMail {
  std::string ToAlias;
  std::string ToBoard;
  std::string FromAlias;
  std::string Subject;
  Date Written;
  std::vector<std::string> Body;
  friend bool operator==(const LeagueMail&, const LeagueMail&) = default;
};

// A text as the league keeps it: control bytes (0x00-0x1F, 0x7F) stripped, cut to `width`.
// Still another board's text: shown to a caller only through Untrusted.
std::string PacketText(std::string_view text, std::size_t width);

// "YYYY-MM-DD".
std::string FormatDate(const Date& date);
std::optional<Date> ParseDate(std::string_view text);
// Days since 1970-01-01 (the calendar's, not the clock's).
long DayNumber(const Date& date);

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

// This board's named players (at most MaxPlayers), and one of them as a packet carries it.
std::vector<PlayerRecord> NamedRecords(const GameDir& dir);
Standing StandingOf(const PlayerRecord& r);
const OwnMilestones* FindOwn(const std::vector<OwnMilestones>& own, std::string_view alias);
// This board's players as a packet carries them (milestones from the state).
std::vector<Standing> OwnStandings(const GameDir& dir, const LeagueState& state);

// A board whose packets stopped more than `ageOutDays` ago.
bool AgedOut(const BoardState& board, int ageOutDays, const Date& today);

// One row of the league's table: every board's players that have not aged out, this board's
// from its users file as they are now; the highest experience first.
struct LeagueRow {
  Standing Player;
  std::string Board;
};
std::vector<LeagueRow> LeagueStandings(const GameDir& dir, const LeagueConfig& config,
                                       const LeagueState& state, const Date& today);

}  // namespace skarn::league
