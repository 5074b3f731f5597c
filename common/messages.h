// The message base on disk: the index messages.dat and one text file per message.
//
// messages.dat is two decimal lines, the highest number allocated and the lowest still kept. A
// message is the file named by its number and ".msg" in any letter case ("7.Msg" typed, "7.msg"
// automatic), lines: number, status ("R" private, "U" public), date, To, From, Subject, then
// the body to the end of the file.
//
// The index's lock guards the whole base: a message is numbered, written complete under a
// temporary name and renamed into place, and only then named by the index, all under that lock.
// Two nodes saving at once so get two numbers, and a reader never meets half a message. Both files
// are synced once the lock is let go (before the save returns): after a power cut in between, a
// reader skips an empty message file and takes the numbers from the files present.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/gamefiles.h"

namespace skarn {

inline constexpr std::string_view MessageIndexFileName = "messages.dat";
inline constexpr std::string_view AutoMessageSender = "AUTO-MESSAGE";
// The widest line a message holds as typed, and as a reader is shown it.
inline constexpr std::size_t MessageLineWidth = 79;

struct MessageIndex {
  std::int32_t Highest = 0;  // line 1: the highest number allocated
  std::int32_t Lowest = 0;   // line 2: the lowest number still kept
  friend bool operator==(const MessageIndex&, const MessageIndex&) = default;
};

// Nothing when the text is not two 32-bit decimal numbers (blanks around them allowed).
[[nodiscard]] std::optional<MessageIndex> ParseMessageIndex(std::string_view bytes);
Bytes FormatMessageIndex(const MessageIndex& index);

// The messages present by number, each with its file names (one per spelling of the extension
// found: on this file system "7.Msg" and "7.MSG" may both exist).
using MessageFiles = std::map<std::int32_t, std::vector<std::string>>;

// The number a message file's name stands for: decimal digits without leading zeros and ".msg"
// in any case; nothing for any other name.
[[nodiscard]] std::optional<std::int32_t> MessageNumberOfName(std::string_view name);
// One read of the directory.
MessageFiles ListMessageFiles(const GameDir& dir);

// The spelling each writer gives a new message's name.
enum class MessageOrigin { Typed, Automatic };
std::string MessageFileName(std::int32_t number, MessageOrigin origin);

// The base's numbers for a reader; nothing when there is no index. An index that is not two
// numbers is left as it is and the numbers are taken from the files present.
std::optional<MessageIndex> ReadMessageIndex(const GameDir& dir, const MessageFiles& files);
// The same, creating a missing index as "0" and "0" first, as the mail menu does.
MessageIndex EnsureMessageIndex(GameDir& dir, const MessageFiles& files);

struct Message {
  std::int32_t Number = 0;
  char Status = 'R';  // 'R' private, 'U' public
  std::string Date;
  std::string To;  // an alias in upper case, or "ALL"
  std::string From;
  std::string Subject;
  std::vector<std::string> Body;
};

// Month/day/last two digits of the year, no leading zeros but the year's: "3/7/96".
std::string MessageDate(const Date& date);

// Control characters shown as spaces: no byte of a stored message can move a reader's cursor,
// change colours or send the terminal a command.
std::string ShowableText(std::string_view text);

// A message file read back for showing. Nothing when it has fewer than the six header lines or its
// first line is not a number. Every field comes back showable; a body line wider than a message
// line goes on over as many lines as it takes.
[[nodiscard]] std::optional<Message> ParseMessage(std::string_view bytes);
Bytes FormatMessage(const Message& message);

// Message `number` as its file holds it: the first of its spellings that is a readable message of
// that number. Nothing when none is (missing, damaged, or holding another number).
std::optional<Message> ReadMessage(const GameDir& dir, const MessageFiles& files,
                                   std::int32_t number);

// What a save did to the base.
struct SavedMessage {
  std::int32_t Number = 0;
  MessageIndex Index;  // the index as the save left it
};

// Numbers `message` with the next free number and files it, under the index's lock: above the
// highest number of the index and of every message file present (a stale file is never written
// over), and not below the lowest kept. A missing index is created ("1" and "1" for a first
// message); one that is not two numbers is written anew from the files present. Nothing is
// written when no number is left below 2^31.
[[nodiscard]] std::optional<SavedMessage> SaveMessage(GameDir& dir, Message message,
                                                      MessageOrigin origin);

}  // namespace skarn
