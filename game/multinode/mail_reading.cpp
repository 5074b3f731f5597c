// Reading the base: the scan with its reading prompt, and the prompt when nothing is new.
#include <cstdint>
#include <limits>
#include <string>

#include "common/console.h"
#include "common/messages.h"
#include "common/numbers.h"
#include "game/multinode/mail_visit.h"

namespace skarn {
namespace {

constexpr int kLinesPerPage = 16;
constexpr int kBodyTopRow = 6;
constexpr int kLastRow = 24;
constexpr int kPromptRow = 23;

I32& ModeCounter(MailVisit& v) {
  PlayerRecord& p = v.S.CurrentPlayer;
  return v.PublicMode ? p.LastPublicRead : p.LastPrivateRead;
}

bool Qualifies(MailVisit& v, const Message& m) {
  const bool unread = m.Number > ModeCounter(v) || v.JumpMode;
  if (v.PublicMode) return m.Status == 'U' && unread;
  return m.Status == 'R' && UpperCase(m.To) == v.CallerName && unread;
}

std::string Range(const MailVisit& v) {
  return std::to_string(v.Lowest) + "-" + std::to_string(v.Highest);
}

void ShowMessage(MailVisit& v, const Message& m) {
  door::Door& line = v.S.Line;
  v.AnyShown = true;
  ModeCounter(v) = m.Number;
  line.ClearScreen();
  BlankLines(line, 1);
  ShowMessageHeader(line, m);
  int onPage = 0;
  for (const std::string& text : m.Body) {
    SayLines(line, 15, {Untrusted(line, text)});
    if (++onPage < kLinesPerPage) continue;
    BlankLines(line, 1);
    onPage = 0;
    Pause(line);
    for (int row = kBodyTopRow; row <= kLastRow; ++row) {
      line.MoveCursor(1, row);
      line.ClearToEol();
    }
    line.MoveCursor(1, kBodyTopRow);
  }
}

std::string AskAtReadingPrompt(MailVisit& v) {
  door::Door& line = v.S.Line;
  line.MoveCursor(1, kPromptRow);
  WriteAlternating(
      line, 14, 15,
      {"[", Range(v), "], [", "R", "]eply, [", "Q", "]uit, [", "ENTER = Next", "] : "});
  return line.ReadLine();
}

// From `lowest` to the scan's end, or on from a number typed at the reading prompt.
void Scan(MailVisit& v) {
  Session& s = v.S;
  MessageFiles files = ListMessageFiles(s.Files);
  std::int64_t i = v.Lowest;
  while (i <= v.ScanEnd) {
    const auto next = files.lower_bound(static_cast<std::int32_t>(i));
    if (next == files.end() || next->first > v.ScanEnd) return;
    const std::int32_t number = next->first;
    i = std::int64_t{number} + 1;
    const std::optional<Message> m = ReadMessage(s.Files, files, number);
    if (!m || !Qualifies(v, *m)) continue;
    ShowMessage(v, *m);
    const std::string answer = AskAtReadingPrompt(v);
    if (const auto jump = ParseInt32(answer)) {
      v.JumpMode = true;
      i = *jump;
      continue;
    }
    const char first = answer.empty() ? 'C' : UpperCase(answer.substr(0, 1)).front();
    if (first == 'Q') return;
    if (first == 'R') {
      ComposeMessage(v, m->From);
      files = ListMessageFiles(s.Files);  // the reply is there now, and others' saves
    }
  }
}

enum class Answer { Leave, Jump, Invalid };

Answer AskWhenNothingIsNew(MailVisit& v, std::int32_t& number) {
  door::Door& line = v.S.Line;
  BlankLines(line, 1);
  SayLines(line, 13, {"There are no new messages for you to read."});
  BlankLines(line, 1);
  WriteAlternating(line, 14, 15,
                   {"Hit [", "ENTER", "] to exit or [", Range(v), "] to jump to that message : "});
  const std::string answer = line.ReadLine();
  if (answer.empty()) return Answer::Leave;
  const auto jump = ParseInt32(answer);
  if (!jump) return Answer::Invalid;
  number = *jump;
  return Answer::Jump;
}

// The scan, and when it shows nothing the prompt whose jump scans again from a number with the
// mode's counter put back afterwards.
void ReadMessages(MailVisit& v) {
  door::Door& line = v.S.Line;
  Scan(v);
  line.ClearScreen();
  std::optional<std::int32_t> kept;
  while (!v.AnyShown) {
    std::int32_t from = 0;
    const Answer answer = AskWhenNothingIsNew(v, from);
    if (answer == Answer::Leave) break;
    if (answer == Answer::Invalid) {
      BlankLines(line, 1);
      SayLinesAndPause(line, 12, {"Invalid Response."});
      break;
    }
    if (!kept) kept = ModeCounter(v);
    ModeCounter(v) = from > std::numeric_limits<std::int32_t>::min() ? from - 1 : from;
    Scan(v);
    line.ClearScreen();
  }
  if (kept) ModeCounter(v) = *kept;
}

}  // namespace

void ChooseReadingMode(MailVisit& v) {
  door::Door& line = v.S.Line;
  v.PublicMode = false;
  BlankLines(line, 1);
  WriteAlternating(line, 14, 15,
                   {"Read p(", "R", ")ivate Mail, or (", "P", ")ublic Messages? [", "R/P", "] : "});
  const char key = ReadKeyOf(line, "PR");
  line.WriteLine(std::string(1, key));
  v.PublicMode = key == 'P';
  SetColor(line, 12);
  BlankLines(line, 1);
  line.WriteLine("Checking...");
  ReadMessages(v);
}

}  // namespace skarn
