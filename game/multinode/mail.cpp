#include "game/multinode/mail.h"

#include <algorithm>
#include <string>

#include "common/console.h"
#include "common/messages.h"
#include "game/core/menu.h"
#include "game/multinode/mail_visit.h"

namespace skarn {
namespace {

// Header values stop before the second column of labels, and the second column before the
// screen's last one, whatever length a stored message gives them.
constexpr std::size_t kFirstValueWidth = 23;
constexpr std::size_t kSecondValueWidth = 22;
constexpr int kSecondLabelColumn = 41;

void HeaderRow(door::Door& line, std::string_view label, std::string_view value,
               std::string_view secondLabel, std::string_view secondValue) {
  SayRuns(line, {{10, label}, {15, Untrusted(line, value.substr(0, kFirstValueWidth))}});
  AtColumn(line, kSecondLabelColumn);
  SayRuns(line,
          {{10, secondLabel}, {15, Untrusted(line, secondValue.substr(0, kSecondValueWidth))}});
  line.WriteLine();
}

std::string Rule() {
  std::string rule(MessageLineWidth, '=');
  for (std::size_t i = 1; i < rule.size(); i += 2) rule[i] = '-';
  return rule;
}

bool MailWaitingIn(const Session& s, const MessageFiles& files, std::int32_t highest) {
  const std::string alias = UpperCase(s.CurrentPlayer.Alias.Str());
  for (auto it = files.upper_bound(s.CurrentPlayer.LastPrivateRead);
       it != files.end() && it->first <= highest; ++it) {
    const std::optional<Message> m = ReadMessage(s.Files, files, it->first);
    if (m && m->To == alias) return true;
  }
  return false;
}

void DrawMailMenu(MailVisit& v) {
  Session& s = v.S;
  door::Door& line = s.Line;
  const MessageFiles files = ListMessageFiles(s.Files);
  const MessageIndex index = EnsureMessageIndex(s.Files, files);
  v.Highest = index.Highest;
  v.Lowest = index.Lowest;
  v.ScanEnd = index.Highest;
  v.AnyShown = false;
  s.CurrentPlayer.MailWaiting = MailWaitingIn(s, files, v.Highest) ? 1 : 0;
  v.JumpMode = false;
  line.ClearScreen();
  SetColor(line, 10);
  ShowScreen(line, s.Files, s.CurrentPlayer.InStarship ? 's' : 'g');
  SayRuns(line, {{11, "You mail box is : "}, {15, s.CurrentPlayer.MailWaiting ? "FULL" : "EMPTY"}});
  line.WriteLine();
  BlankLines(line, 1);
  SayRuns(line, {{14, "Your Command : "}});
  SetColor(line, 15);
}

void WriteNewMessage(MailVisit& v) { ComposeMessage(v, std::nullopt); }

MenuResult LeaveMailbox(MailVisit&) { return MenuResult::Close; }

constexpr BasicMenuCommand<MailVisit> kMailCommands[] = {
    {'Q', LeaveMailbox}, {'R', ChooseReadingMode}, {'W', WriteNewMessage}};

}  // namespace

void ShowMessageHeader(door::Door& line, const Message& m) {
  HeaderRow(line, "Message From   : ", m.From, "Message Number : ", std::to_string(m.Number));
  HeaderRow(line, "Message To     : ", m.To, "Message Date   : ", m.Date);
  HeaderRow(line, "Subject        : ", m.Subject,
            "Message Status : ", m.Status == 'U' ? "Public" : "Private");
  SayLines(line, 14, {Rule()});
  BlankLines(line, 1);
}

void MailMenu(Session& s) {
  MailVisit v{s, UpperCase(s.CurrentPlayer.Alias.Str())};
  // The mail menu looks for no pages; the lodge and the ship computer do when it closes.
  RunMenu(s, v,
          BasicMenu<MailVisit>{
              .Draw = DrawMailMenu, .Pages = PageCheck::Never, .Commands = kMailCommands});
}

void CheckMailbox(Session& s) {
  const MessageFiles files = ListMessageFiles(s.Files);
  const std::optional<MessageIndex> index = ReadMessageIndex(s.Files, files);
  s.CurrentPlayer.MailWaiting = MailWaitingIn(s, files, index ? index->Highest : 0) ? 1 : 0;
}

void PostAutoMessage(Session& s, std::string_view recipientAlias, std::string_view subject,
                     const std::vector<std::string>& body) {
  Message m;
  m.Status = 'R';
  m.Date = MessageDate(s.Clk.Now().Today());
  m.To = ShowableText(UpperCase(recipientAlias));
  m.From = AutoMessageSender;
  m.Subject = ShowableText(subject);
  for (const std::string& text : body) m.Body.push_back(ShowableText(text));
  // Numbers run out only past 2^31 messages; the report is then lost without a word, as the
  // player who caused it is shown nothing anyway.
  (void)SaveMessage(s.Files, std::move(m), MessageOrigin::Automatic);
}

}  // namespace skarn
