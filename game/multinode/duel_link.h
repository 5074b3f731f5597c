// The link between two games in a challenge or a duel: the other game's record in the users
// file, its page and duel files and this game's own (common/pages.h). It carries messages and
// waits for them; what they mean is the duel's business.
//
// Every wait looks every LookEvery, sleeping in between on the game directory's watch through
// the door kit, so keys and the carrier stay answered and an idle wait costs next to nothing;
// every CheckOtherEvery it makes sure the other game is still there.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/pages.h"
#include "game/core/session.h"

namespace skarn {

inline constexpr std::chrono::milliseconds kLookEvery{150};
// How often a waiting game makes sure the other game is still in the duel (or the challenge).
inline constexpr std::chrono::milliseconds kCheckOtherEvery{2000};
// A message the other game has not taken after this long means it is gone: the duel is won by
// forfeit, as when it leaves the game.
inline constexpr std::chrono::milliseconds kDeliveryLimit{std::chrono::seconds(120)};

struct LinkTimes {
  std::chrono::milliseconds LookEvery = kLookEvery;
  std::chrono::milliseconds CheckOtherEvery = kCheckOtherEvery;
  std::chrono::milliseconds DeliveryLimit = kDeliveryLimit;
};

// Busy tells other games that this one is in a challenge or a duel; saved at once.
void SetBusy(Session& s, bool busy);
// The record with this alias (exactly, or in any case), as stored now.
std::optional<PlayerRecord> FindByAlias(const GameDir& dir, std::string_view alias, bool anyCase);
// A game killed without its exit routine leaves Busy set: only a running game counts.
bool InTheDuel(const GameDir& dir, const PlayerRecord& p);

// How a challenge's wait for its answer ended.
enum class Answer { Accepted, Declined, Problem, Cancelled };

// What a wait for the other game's next duel message ended with.
enum class Incoming {
  Message,       // one was taken and handled
  Stopped,       // the caller's last key typed was the stop key
  OtherLeft,     // the other's game stopped, or left the duel
  OtherMissing,  // the other's alias is no longer in the users file
};

class DuelLink {
 public:
  // This game is the session's player on its slot; `other` the other game's player as read.
  DuelLink(Session& s, const PlayerRecord& other, LinkTimes times = {});

  // The other's record as last read.
  [[nodiscard]] const PlayerRecord& Other() const { return other_; }
  // Reads the other's record again; false when it has left the duel. The record read last
  // stays when the alias is not found (`missing` then tells so).
  bool OtherInDuel(bool* missing = nullptr);

  // The other's duel file holds one message: the next waits until the last is taken, so a
  // dizzy double strike arrives as two. False when the other has gone or stopped reading.
  [[nodiscard]] bool Deliver(std::string_view message);
  // Waits for the other's next message and gives it to `handle`; a message it does not take
  // (false) is passed over and the wait goes on. When the other has left, a message it sent
  // just before is still handled first; OtherLeft when there was none or it was passed over.
  Incoming AwaitMessage(char stopKey, const std::function<bool(std::string_view)>& handle);
  // An error report from the other that came during this game's own turn: taken, true.
  bool TakeErrorReport();
  // A message in this game's duel file that nobody has taken yet.
  [[nodiscard]] bool MessageWaiting() const;

  // Until the other answers this game's challenge, the caller gives up with Q, or the other's
  // game is gone. Pages from third games that come meanwhile are no answer and are not lost:
  // they go to `kept`.
  Answer AwaitAnswer(std::vector<Page>& kept);

 private:
  // Runs `look` every LookEvery and `check` every CheckOtherEvery until one of them answers.
  template <class Result>
  Result Wait(const std::function<std::optional<Result>()>& look,
              const std::function<std::optional<Result>()>& check);

  Session& s_;
  PlayerRecord other_;
  LinkTimes times_;
  DirWatch watch_;
};

}  // namespace skarn
