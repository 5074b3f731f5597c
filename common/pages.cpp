/*
 * Turns pages and duel messages into bytes and back, and passes them between nodes through two
 * files per slot. A page is sent only into an empty place and is deleted as it is taken, so the
 * file's existence is the only sign that one is waiting. Withdrawing a challenge is built from
 * those two steps, while a duel message simply replaces what its file held.
 */
#include "common/pages.h"

#include <vector>

namespace skarn {

std::string SlotPageFile(int slot) { return "!" + std::to_string(slot) + ".pag"; }
std::string SlotDuelFile(int slot) { return "!" + std::to_string(slot) + ".war"; }

Bytes EncodePage(const Page& page) {
  std::vector<std::string> lines{page.Kind};
  // An answer is its kind line alone and a challenge adds only From, so whatever else the page
  // holds is not written for them.
  const bool answer = page.Kind == kAcceptPage || page.Kind == kDeclinePage;
  if (!answer) lines.push_back(page.From);
  if (!answer && page.Kind != kChallengePage)
    lines.insert(lines.end(), page.Message.begin(), page.Message.end());
  return JoinLines(lines);
}

Page DecodePage(std::string_view bytes) {
  std::vector<std::string> lines = SplitLines(bytes);
  // Guarantees that indexes 0 to 4 exist for short pages such as a one-line answer; lines past the
  // fifth are ignored.
  lines.resize(std::max<std::size_t>(lines.size(), 5));
  return Page{lines[0], lines[1], {lines[2], lines[3], lines[4]}};
}

bool SendPage(GameDir& dir, int slot, const Page& page) {
  return dir.Update(SlotPageFile(slot),
                    [&](const std::optional<Bytes>& current) -> std::optional<Bytes> {
                      // Returning nothing leaves the waiting page as it is, and SendPage then
                      // reports false.
                      if (current) return std::nullopt;
                      return EncodePage(page);
                    });
}

std::optional<Page> TakePage(GameDir& dir, int slot) {
  const std::optional<Bytes> bytes = dir.TakeFile(SlotPageFile(slot));
  if (!bytes) return std::nullopt;
  return DecodePage(*bytes);
}

bool PageWaiting(const GameDir& dir, int slot) { return dir.Exists(SlotPageFile(slot)); }

void DeletePage(GameDir& dir, int slot) { (void)dir.DeleteFile(SlotPageFile(slot)); }

// Takes the page before judging it: the challenger's own challenge is dropped simply by not
// writing it back.
void WithdrawChallenge(GameDir& dir, int slot, std::string_view challenger) {
  const std::optional<Page> page = TakePage(dir, slot);
  if (!page || (page->Kind == kChallengePage && page->From == challenger)) return;
  // Someone else's page: put back unless yet another has arrived meanwhile.
  (void)SendPage(dir, slot, *page);
}

// "HP12" gives Kind H, Attack P and Amount 12; "M000" gives Kind M, no attack and 0. The kind
// letter itself is not checked, so callers must expect others.
std::optional<DuelMessage> DecodeDuelMessage(std::string_view bytes) {
  const std::size_t end = bytes.find_first_of("\r\n");
  std::string_view line = bytes.substr(0, end);
  if (line.empty()) return std::nullopt;
  DuelMessage m;
  m.Kind = line[0];
  line.remove_prefix(1);
  // Only a hit carries an attack letter; for other kinds the number starts right after the kind.
  if (m.Kind == 'H') {
    if (line.empty()) return std::nullopt;
    m.Attack = line[0];
    line.remove_prefix(1);
  }
  bool negative = false;
  if (!line.empty() && (line[0] == '-' || line[0] == '+')) {
    negative = line[0] == '-';
    line.remove_prefix(1);
  }
  // Nine digits reach at most 999999999, which fits an int, so the sum below cannot overflow. The
  // sign is already removed and does not count.
  if (line.empty() || line.size() > 9) return std::nullopt;
  int n = 0;
  for (const char c : line) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  m.Amount = negative ? -n : n;
  return m;
}

void WriteDuelMessage(GameDir& dir, int slot, std::string_view message) {
  dir.ReplaceFile(SlotDuelFile(slot), message);
}

std::optional<Bytes> TakeDuelMessage(GameDir& dir, int slot) {
  return dir.TakeFile(SlotDuelFile(slot));
}

bool DuelMessageWaiting(const GameDir& dir, int slot) { return dir.Exists(SlotDuelFile(slot)); }

void DeleteDuelFile(GameDir& dir, int slot) { (void)dir.DeleteFile(SlotDuelFile(slot)); }

}  // namespace skarn
