// Writing a message. The body stays in memory while it is typed and the message is filed whole
// at S, when its number is taken: a node that saves first meanwhile costs the writer nothing.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/league_config.h"
#include "common/messages.h"
#include "common/users.h"
#include "game/multinode/mail_visit.h"

namespace skarn {
namespace {

constexpr std::size_t kToWidth = 15;
constexpr std::size_t kSubjectWidth = 17;

std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// "ALIAS@BOARD", BOARD a member board of this board's league: the next night's packets carry it.
bool IsLeagueAddress(const Session& s, std::string_view to) {
  const auto at = to.find('@');
  if (at == 0 || at == std::string_view::npos) return false;
  const auto league = league::LoadLeagueConfig(s.Files).Config;
  return league && league->FindMemberByName(to.substr(at + 1));
}

bool StartsWith(std::string_view text, std::string_view start) {
  return UpperCase(text).compare(0, start.size(), start) == 0;
}

// The player a typed recipient names: an alias as typed, or one offered for an alias or a name
// that begins with it, as paging offers. Mail to a name nobody has would never be read.
std::optional<std::string> FindRecipient(Session& s, const std::string& to) {
  door::Door& line = s.Line;
  const std::vector<PlayerRecord> players = ScanPlayers(s.Files);
  for (const PlayerRecord& p : players)
    if (UpperCase(p.Alias.View()) == to) return to;
  for (const PlayerRecord& p : players) {
    const std::string name = p.FirstName.Str() + " " + p.LastName.Str();
    if (!StartsWith(p.Alias.View(), to) && !StartsWith(p.FirstName.View(), to) &&
        !StartsWith(p.LastName.View(), to) && !StartsWith(name, to))
      continue;
    BlankLines(line, 1);
    SayRuns(line, {{14, "Do you mean "}, {11, Untrusted(line, p.Alias.View())}, {14, "? "}});
    if (AskYesNo(line) == 'Y') return UpperCase(p.Alias.View()).substr(0, kToWidth);
  }
  return std::nullopt;
}

std::string AskRecipient(Session& s) {
  door::Door& line = s.Line;
  for (;;) {
    SayRuns(line, {{10, "Message To : "}});
    std::string to = WithoutTrailingBlanks(UpperCase(line.ReadField(kToWidth, true)));
    if (to.empty()) continue;
    if (IsLeagueAddress(s, to)) return to;
    if (std::optional<std::string> found = FindRecipient(s, to)) return *found;
    BlankLines(line, 1);
    SayLines(line, 12, {"There is no player by that name."});
    BlankLines(line, 1);
  }
}

void Aborted(door::Door& line) { SayLinesAndPause(line, 12, {"Message Aborted!"}); }

void ShowSavePrompt(door::Door& line) {
  AtColumn(line, 1);
  line.ClearToEol();
  WriteAlternating(line, 10, 15, {"(", "C", ")ontinue, (", "A", ")bort, (", "S", ")ave : "});
}

// Up to the empty line after which the writer chose S (true) or A (false). C clears the choice
// and the empty line's row, and typing goes on there; the empty line stays in the body.
bool TypeBody(door::Door& line, std::vector<std::string>& body) {
  for (;;) {
    SetColor(line, 15);
    std::string text = line.ReadField(MessageLineWidth, true);
    const bool empty = text.empty();
    body.push_back(ShowableText(text));
    if (!empty) continue;
    for (bool chosen = false; !chosen;) {
      ShowSavePrompt(line);
      int key = line.ReadKey();
      if (key >= 'a' && key <= 'z') key = key - 'a' + 'A';
      if (key == 'S') return true;
      if (key == 'A') return false;
      if (key != 'C') continue;
      const int row = line.Row();
      AtColumn(line, 1);
      line.ClearToEol();
      line.MoveCursor(1, std::max(1, row - 1));
      line.ClearToEol();
      chosen = true;
    }
  }
}

void Saved(MailVisit& v, const SavedMessage& saved, std::int32_t shownNumber) {
  door::Door& line = v.S.Line;
  SayRuns(line, {{14, "Message Saved!"}});
  // Another node saved first: the header's number went to that message.
  if (saved.Number != shownNumber) SayNumber(line, 10, "  Message Number : ", saved.Number, "");
  line.WriteLine();
  BlankLines(line, 1);
  Pause(line);
  v.Highest = saved.Index.Highest;
  v.Lowest = saved.Index.Lowest;
  v.ScanEnd = std::max(v.ScanEnd, saved.Number);
}

}  // namespace

void ComposeMessage(MailVisit& v, const std::optional<std::string>& replyTo) {
  Session& s = v.S;
  door::Door& line = s.Line;
  Message m;
  if (!replyTo) {
    BlankLines(line, 1);
    SayRuns(line, {{14, "Is this message private? "}});
    m.Status = AskYesNo(line) == 'Y' ? 'R' : 'U';
  }
  line.ClearScreen();
  SetColor(line, 10);
  if (replyTo) {
    m.To = replyTo->substr(0, kToWidth);
  } else {
    m.To = m.Status == 'R' ? AskRecipient(s) : "ALL";
  }
  line.Write("Subject    : ");
  m.Subject = line.ReadField(kSubjectWidth, true);
  if (m.Subject.empty()) {
    BlankLines(line, 1);
    Aborted(line);
    return;
  }
  m.From = v.CallerName;
  // What the number will be unless another node saves first; it is taken at S.
  m.Number = v.Highest < std::numeric_limits<std::int32_t>::max() ? v.Highest + 1 : v.Highest;
  m.Date = MessageDate(s.Clk.Now().Today());
  line.ClearScreen();
  BlankLines(line, 1);
  ShowMessageHeader(line, m);

  const bool save = TypeBody(line, m.Body);
  line.WriteLine();
  const std::int32_t shownNumber = m.Number;
  const std::optional<SavedMessage> saved =
      save ? SaveMessage(s.Files, std::move(m), MessageOrigin::Typed) : std::nullopt;
  if (saved) {
    Saved(v, *saved, shownNumber);
  } else {
    Aborted(line);
  }
}

}  // namespace skarn
