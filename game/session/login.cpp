#include "game/session/login.h"

#include <chrono>

#include "common/console.h"
#include "common/slots.h"
#include "common/users.h"
#include "game/core/creation.h"
#include "game/core/damage.h"
#include "game/multinode/paging.h"

namespace skarn {
namespace {

// One character plays on one node at a time: two games saving one record would lose the
// changes of one of them.
[[noreturn]] void AlreadyPlaying(Session& s, int node) {
  ReleasePageSlot(s);
  BlankLines(s.Line, 1);
  SayLinesAndPause(s.Line, 12,
                   {"  Your character is already in the game on node " + std::to_string(node) + ".",
                    "Please try again when that visit has ended."});
  s.Line.End(door::EndReason::Finished);
}

// A player attacked while away comes in after the fight, to the record as the fight left it.
constexpr auto kFightWait = std::chrono::minutes(10);
constexpr auto kFightLook = std::chrono::milliseconds(250);

// Adds up its own sleeps instead of reading a clock: 10 minutes in steps of 250 ms make at most
// 2400 looks. It doesn't tell how the wait ended; Login learns that from its second claim.
void WaitForTheFight(Session& s) {
  const std::string hold =
      CharacterHoldName(s.Line.GetCaller().FirstName, s.Line.GetCaller().LastName);
  BlankLines(s.Line, 1);
  SayLines(s.Line, 14, {"  Another player is fighting your character right now.  Please wait..."});
  for (auto waited = std::chrono::milliseconds(0); waited < kFightWait && s.Files.HoldTaken(hold);
       waited += kFightLook)
    s.Line.Sleep(kFightLook);
}

[[noreturn]] void FightOutlastedTheWait(Session& s) {
  ReleasePageSlot(s);
  SayLinesAndPause(s.Line, 12, {"  The fight is still going on.  Please try again later."});
  s.Line.End(door::EndReason::Finished);
}

}  // namespace

void Login(Session& s) {
  const std::string& first = s.Line.GetCaller().FirstName;
  const std::string& last = s.Line.GetCaller().LastName;
  // One read of users.dat serves the count, the search and the look for stale marks below.
  std::vector<PlayerRecord> players = ScanPlayers(s.Files);
  if (players.size() >= static_cast<std::size_t>(MaxPlayers)) GameFull(s);
  const auto found = FindPlayerByName(players, first, last);
  if (found) {
    s.CurrentPlayer = found->Record;
    s.CurrentRecordNumber = found->RecordNumber;
  } else {
    s.HoldsPageSlot = false;
    CreateCharacter(s);
    StoreNewCharacter(s);
    players = ScanPlayers(s.Files);  // the creation took its time
  }
  AssignPageSlot(s);
  const int slot = s.CurrentPlayer.PageCode;
  Arrival arrival = ClaimCharacter(s.Files, s.CurrentRecordNumber, first, last, slot);
  if (arrival.UnderAttack) {
    WaitForTheFight(s);
    arrival = ClaimCharacter(s.Files, s.CurrentRecordNumber, first, last, slot);
  }
  if (arrival.OtherNode != 0) AlreadyPlaying(s, arrival.OtherNode);
  if (arrival.UnderAttack) FightOutlastedTheWait(s);
  if (arrival.Claimed) {
    s.CurrentPlayer = arrival.Record;
    s.CurrentRecordNumber = arrival.RecordNumber;
  } else {
    s.CurrentRecordNumber = SavePlayer(s.Files, s.CurrentRecordNumber, s.CurrentPlayer);
  }
  if (slot != 0)
    ReportDamage(s, ClearStalePresence(s.Files, s.Clk, s.CurrentRecordNumber, slot, players));
}

}  // namespace skarn
