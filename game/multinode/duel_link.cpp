#include "game/multinode/duel_link.h"

#include "common/console.h"
#include "common/slots.h"
#include "common/users.h"

namespace skarn {
namespace {

using Steady = std::chrono::steady_clock;

}  // namespace

void SetBusy(Session& s, bool busy) {
  s.CurrentPlayer.Busy = busy ? 1 : 0;
  s.CurrentRecordNumber = SavePlayer(s.Files, s.CurrentRecordNumber, s.CurrentPlayer);
}

std::optional<PlayerRecord> FindByAlias(const GameDir& dir, std::string_view alias, bool anyCase) {
  const std::string wanted = anyCase ? UpperCase(alias) : std::string(alias);
  for (const PlayerRecord& p : ScanPlayers(dir)) {
    if ((anyCase ? UpperCase(p.Alias.View()) : p.Alias.Str()) == wanted) return p;
  }
  return std::nullopt;
}

bool InTheDuel(const GameDir& dir, const PlayerRecord& p) {
  return p.Busy && PlayerIsOnline(dir, p);
}

DuelLink::DuelLink(Session& s, const PlayerRecord& other, LinkTimes times)
    : s_(s), other_(other), times_(times), watch_(s.Files.Watch()) {}

bool DuelLink::OtherInDuel(bool* missing) {
  std::optional<PlayerRecord> now = FindByAlias(s_.Files, other_.Alias.View(), false);
  if (missing) *missing = !now;
  if (!now) return false;
  other_ = *now;
  return InTheDuel(s_.Files, other_);
}

template <class Result>
Result DuelLink::Wait(const std::function<std::optional<Result>()>& look,
                      const std::function<std::optional<Result>()>& check) {
  Steady::time_point nextCheck = Steady::now() + times_.CheckOtherEvery;
  for (;;) {
    if (std::optional<Result> r = look()) return *r;
    if (Steady::now() >= nextCheck) {
      nextCheck = Steady::now() + times_.CheckOtherEvery;
      if (std::optional<Result> r = check()) return *r;
    }
    s_.Line.Sleep(times_.LookEvery, watch_.Fd());
    watch_.Drain();
  }
}

bool DuelLink::Deliver(std::string_view message) {
  const int slot = other_.PageCode;
  if (!ValidSlot(slot)) return false;
  const Steady::time_point start = Steady::now();
  const bool free = Wait<bool>(
      [&]() -> std::optional<bool> {
        if (!DuelMessageWaiting(s_.Files, slot)) return true;
        if (Steady::now() - start > times_.DeliveryLimit) return false;
        return std::nullopt;
      },
      [&]() -> std::optional<bool> {
        if (!OtherInDuel()) return false;
        return std::nullopt;
      });
  if (free) WriteDuelMessage(s_.Files, slot, message);
  return free;
}

Incoming DuelLink::AwaitMessage(char stopKey, const std::function<bool(std::string_view)>& handle) {
  door::Door& line = s_.Line;
  const int own = s_.CurrentPlayer.PageCode;
  return Wait<Incoming>(
      [&]() -> std::optional<Incoming> {
        // Of the keys typed meanwhile, the last one counts.
        bool stop = false;
        while (line.KeyWaiting()) {
          const int k = line.ReadKey();
          stop = k == stopKey || k == stopKey - 'A' + 'a';
        }
        if (stop) return Incoming::Stopped;
        if (std::optional<Bytes> bytes = TakeDuelMessage(s_.Files, own)) {
          if (handle(*bytes)) return Incoming::Message;
        }
        return std::nullopt;
      },
      [&]() -> std::optional<Incoming> {
        bool missing = false;
        if (OtherInDuel(&missing)) return std::nullopt;
        if (missing) return Incoming::OtherMissing;
        // Its last message may have come just before it left.
        if (std::optional<Bytes> bytes = TakeDuelMessage(s_.Files, own)) {
          if (handle(*bytes)) return Incoming::Message;
        }
        return Incoming::OtherLeft;
      });
}

bool DuelLink::TakeErrorReport() {
  const int own = s_.CurrentPlayer.PageCode;
  const std::optional<Bytes> bytes = s_.Files.ReadFile(SlotDuelFile(own));
  if (!bytes) return false;
  const std::optional<DuelMessage> m = DecodeDuelMessage(*bytes);
  if (!m || m->Kind != 'E') return false;
  DeleteDuelFile(s_.Files, own);
  return true;
}

bool DuelLink::MessageWaiting() const {
  return DuelMessageWaiting(s_.Files, s_.CurrentPlayer.PageCode);
}

Answer DuelLink::AwaitAnswer(std::vector<Page>& kept) {
  door::Door& line = s_.Line;
  const int own = s_.CurrentPlayer.PageCode;
  return Wait<Answer>(
      [&]() -> std::optional<Answer> {
        while (std::optional<Page> page = TakePage(s_.Files, own)) {
          if (page->Kind == kAcceptPage) return Answer::Accepted;
          if (page->Kind == kDeclinePage) return Answer::Declined;
          // The file is free again for the answer.
          kept.push_back(std::move(*page));
        }
        while (line.KeyWaiting()) {
          const int k = line.ReadKey();
          if (k == 'Q' || k == 'q') return Answer::Cancelled;
        }
        return std::nullopt;
      },
      [&]() -> std::optional<Answer> {
        const std::optional<PlayerRecord> now = FindByAlias(s_.Files, other_.Alias.View(), false);
        if ((!now || !PlayerIsOnline(s_.Files, *now)) && !PageWaiting(s_.Files, own))
          return Answer::Problem;
        return std::nullopt;
      });
}

}  // namespace skarn
