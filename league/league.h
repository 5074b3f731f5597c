// The league's nightly work and its view for the sysop: export (a packet for every member into
// the mailer's outbound), import (the packets the mailer received, checked, applied, passed on by
// a hub, mail filed into the message base) and the status.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/gamefiles.h"
#include "common/league_config.h"
#include "common/league_state.h"
#include "league/packet.h"

namespace skarn::league {

// Held by an export or import for its whole run: two at once (a nightly event still running when
// the next starts) would take each other's packets for replays.
inline constexpr std::string_view LeagueRunHold = "league";
inline constexpr std::string_view RunningElsewhere =
    "another skarnleague export or import runs in this game; nothing done";

struct RunReport {
  std::vector<std::string> Lines;   // what was done
  std::vector<std::string> Errors;  // what could not be done
};

// The hold of one export or import run; nothing, and the report says why, while another runs.
inline std::optional<Presence> ClaimRun(GameDir& dir, RunReport& report) {
  std::optional<Presence> hold = dir.ClaimHold(LeagueRunHold);
  if (!hold) report.Errors.push_back(std::string(RunningElsewhere));
  return hold;
}

// What becomes of a packet whose signature held.
struct Verdict {
  enum class Kind { Apply, Forward, Refuse } What = Kind::Refuse;
  std::string Reason;  // for a refusal
};
[[nodiscard]] Verdict Judge(const Packet& packet, const LeagueConfig& config,
                            const LeagueState& state, const Date& today);

// Takes a packet into the state: the board's standings when it is newer than the ones held, its
// news, its mail for this board's players (pending until filed). False when it was seen before.
bool ApplyPacket(const Packet& packet, const LeagueConfig& config, LeagueState& state,
                 const Date& today);

// The number of the next export: one above the last, and never below the day's first
// (day number x 1000 + 1), so a board that lost its league.dat is not taken for a replay by the
// members that remember its numbers.
std::uint64_t NextSequence(std::uint64_t last, const Date& today);

// The league's news of the last NewsDaysKept days, at most NewsKept lines.
void PruneNews(LeagueState& state, const Date& today);

RunReport Export(GameDir& dir, const LeagueConfig& config, const DateTime& now);
RunReport Import(GameDir& dir, const LeagueConfig& config, const DateTime& now);

std::string StatusText(const GameDir& dir, const LeagueConfig& config, const Date& today);

}  // namespace skarn::league
