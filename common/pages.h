// Page files between nodes. "!k.pag" belongs to the node holding paging slot k; other nodes write
// it, only that node reads it, and reading it deletes it. Its existence alone tells other nodes
// that the player is busy until then. Lines end in CR LF; the first tells the kind:
//   the recipient's alias in capitals: an ordinary page, then the sender's alias in capitals and
//     three message lines (possibly empty);
//   INTERNODECHALLENGE, then the challenger's alias as stored;
//   ACCEPT or DECLINED: the answer to a challenge, nothing more;
//   READY: never written; a file that starts with it is a reading error.
// "!k.war" is the same node's duel file, one strike message at a time during a duel.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/gamefiles.h"

namespace skarn {

inline constexpr std::string_view kChallengePage = "INTERNODECHALLENGE";
inline constexpr std::string_view kAcceptPage = "ACCEPT";
inline constexpr std::string_view kDeclinePage = "DECLINED";
inline constexpr std::string_view kBrokenPage = "READY";

struct Page {
  std::string Kind;                    // first line
  std::string From;                    // second line: the sender or the challenger
  std::array<std::string, 3> Message;  // lines 3 to 5 of an ordinary page
};

std::string SlotPageFile(int slot);
std::string SlotDuelFile(int slot);

// The file's bytes: an ordinary page has five lines, a challenge two, an answer one.
Bytes EncodePage(const Page& page);
// Lines missing at the end read as empty.
Page DecodePage(std::string_view bytes);

// Writes the page whole under the file's lock, unless an unread page is there (a page from a
// third node is never overwritten). True when it was written.
[[nodiscard]] bool SendPage(GameDir& dir, int slot, const Page& page);
// Reads and deletes this slot's page under one lock; nothing when none is waiting.
std::optional<Page> TakePage(GameDir& dir, int slot);
bool PageWaiting(const GameDir& dir, int slot);
// A page left for a slot by an earlier game; silent when there is none.
void DeletePage(GameDir& dir, int slot);

// Deletes the slot's page when it is still this challenger's unanswered challenge; a page that
// has come in since from anyone else stays.
void WithdrawChallenge(GameDir& dir, int slot, std::string_view challenger);

// A duel message: its kind letter ('H' hit, 'M' miss, 'R' ran away, 'E' error), for a hit the
// attack letter, and the number that follows.
struct DuelMessage {
  char Kind = 0;
  char Attack = 0;
  int Amount = 0;
};
// Nothing when the bytes are no message: empty, or the rest of the first line is no whole number.
std::optional<DuelMessage> DecodeDuelMessage(std::string_view bytes);
// Replaces the slot's duel file atomically, so the reader never sees half a message.
void WriteDuelMessage(GameDir& dir, int slot, std::string_view message);
// The bytes of the slot's duel file, read and deleted under one lock; nothing when none is there.
std::optional<Bytes> TakeDuelMessage(GameDir& dir, int slot);
bool DuelMessageWaiting(const GameDir& dir, int slot);
void DeleteDuelFile(GameDir& dir, int slot);

}  // namespace skarn
