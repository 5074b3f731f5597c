#include <algorithm>
#include <functional>

#include "common/console.h"
#include "common/errors.h"
#include "common/menu.h"
#include "common/records.h"
#include "editor/editor.h"

namespace skarn::editor {
namespace {

constexpr std::size_t kTriviaSize = sizeof(TriviaRecord);

std::string AsBytes(const TriviaRecord& r) {
  const auto b = ToBytes(r);
  return std::string(b.data(), b.size());
}

struct Trivia {
  Editor& E;
  int Position = 1;
  int Count = 0;
  TriviaRecord Current{};
  door::Door& Line() { return E.Line; }
};

int CountQuestions(const GameDir& dir) {
  return static_cast<int>(dir.FileSize(TriviaFileName).value_or(0) / kTriviaSize);
}

bool Load(Trivia& t, int position) {
  t.Count = CountQuestions(t.E.Files);
  if (t.Count < 1) return false;
  const int at = std::clamp(position, 1, t.Count);
  const auto bytes =
      t.E.Files.ReadRecord(TriviaFileName, static_cast<std::size_t>(at - 1), kTriviaSize);
  if (!bytes) return false;
  t.Position = at;
  t.Current = FromBytes<TriviaRecord>(std::span<const char>(bytes->data(), bytes->size()));
  return true;
}

// The whole file rewritten atomically under its lock, the records as edit() leaves them; the
// bytes of a cut-off record at the end are kept there. False when edit() declined.
bool Rewrite(GameDir& dir, const std::function<bool(std::vector<TriviaRecord>&)>& edit) {
  return dir.Update(TriviaFileName, [&](const std::optional<Bytes>& old) -> std::optional<Bytes> {
    if (!old) return std::nullopt;
    RecordImage<TriviaRecord> image =
        ReadRecords<TriviaRecord>(std::span<const char>(old->data(), old->size()));
    if (!edit(image.Records)) return std::nullopt;
    Bytes out;
    for (const TriviaRecord& r : image.Records) out += AsBytes(r);
    out += old->substr(old->size() - image.TrailingBytes);
    return out;
  });
}

void WriteCurrent(Trivia& t) {
  const TriviaRecord record = t.Current;
  const int at = t.Position;
  if (!Rewrite(t.E.Files, [&](std::vector<TriviaRecord>& all) {
        if (at > static_cast<int>(all.size())) return false;
        all[static_cast<std::size_t>(at - 1)] = record;
        return true;
      }))
    ErrorMessage(t.Line(), "That question is no longer in trivia.dat; nothing was written.");
}

void Draw(Trivia& t) {
  door::Door& line = t.Line();
  line.ClearScreen();
  SayOnBackground(
      line, 15, 1,
      " Trivia Question " + std::to_string(t.Position) + " of " + std::to_string(t.Count) + " ");
  line.WriteLine();
  line.WriteLine();
  Label(line, "1", "Question:", false);
  line.WriteLine();
  line.WriteLine();
  SayLines(line, 11, {Untrusted(line, t.Current.Question.View())});
  line.WriteLine();
  const std::pair<const char*, const Str255*> choices[] = {
      {"Choice One    ", &t.Current.ChoiceOne},
      {"Choice Two    ", &t.Current.ChoiceTwo},
      {"Choice Three  ", &t.Current.ChoiceThree}};
  char key = '2';
  for (const auto& [label, text] : choices) {
    Label(line, std::string(1, key++), label);
    SayLines(line, 11, {Untrusted(line, text->View())});
  }
  line.WriteLine();
  Label(line, "5", "Correct Answer");
  SayLines(line, 11, {Untrusted(line, std::string(1, t.Current.CorrectChoice))});
  line.WriteLine();
  line.WriteLine();
  const std::pair<const char*, const char*> commands[] = {{",", "Previous, "}, {".", "Next, "},
                                                          {"J", "Jump, "},     {"D", "Delete, "},
                                                          {"A", "Add, "},      {"Q", "Quit : "}};
  for (const auto& [k, label] : commands) Label(line, k, label, false);
}

void EditText(Trivia& t, std::string_view prompt, std::size_t width, Str255& text) {
  t.Line().WriteLine();
  t.Line().WriteLine();
  SayLines(t.Line(), 14, {prompt});
  const std::string answer = Field(t.Line(), width);
  if (answer.empty()) return;
  text.Set(answer);
  WriteCurrent(t);
}

// Enter or 1 to 3; nothing for Enter.
std::optional<char> AskCorrect(door::Door& line, std::string_view prompt) {
  WriteAlternating(line, 14, 15, {prompt, "1-3", "] : "});
  const int k = ReadKeyOf(line, "\r123");
  if (k == '\r') return std::nullopt;
  line.WriteLine(std::string(1, static_cast<char>(k)));
  return static_cast<char>(k);
}

void Step(Trivia& t, int by) {
  t.Count = CountQuestions(t.E.Files);
  const int to = t.Position + by;
  if (to < 1 || to > t.Count) {
    t.Line().WriteLine();
    return ErrorMessage(t.Line(), by < 0 ? "YOU ARE AT THE FIRST RECORD ALREADY"
                                         : "YOU ARE AT THE LAST RECORD ALREADY");
  }
  Load(t, to);
}

void Jump(Trivia& t) {
  door::Door& line = t.Line();
  line.WriteLine();
  line.WriteLine();
  WriteAlternating(line, 11, 15, {"Jump to which record number? : "});
  const auto n = ReadNumber(Field(line, 4));
  if (!n || *n <= 0)
    return ErrorMessage(line, "That is not a valid jump request.  Please try again.");
  t.Count = CountQuestions(t.E.Files);
  if (*n > t.Count) return ErrorMessage(line, "There are not that many records presently.");
  Load(t, static_cast<int>(*n));
}

// True when a question was added; it becomes the one shown.
bool AddTriviaQuestion(Trivia& t) {
  door::Door& line = t.Line();
  line.ClearScreen();
  TriviaRecord r{};
  const struct {
    const char* Prompt;
    std::size_t Width;
    Str255* Text;
  } asks[] = {{"What is the Question you wish to add?", 75, &r.Question},
              {"What is the text for the first of three choices?", 55, &r.ChoiceOne},
              {"What is the text for the second of three choices?", 55, &r.ChoiceTwo},
              {"What is the text for the last choice?", 55, &r.ChoiceThree}};
  bool first = true;
  for (const auto& a : asks) {
    if (!first) line.WriteLine();
    first = false;
    SayLines(line, 14, {a.Prompt});
    const std::string answer = Field(line, a.Width);
    if (answer.empty()) return false;
    a.Text->Set(answer);
  }
  line.WriteLine();
  const auto correct = AskCorrect(line, "Which is the correct choice number? [");
  if (!correct) return false;
  r.CorrectChoice = *correct;
  int at = 0;
  // A file removed meanwhile is made again rather than the question lost.
  t.E.Files.Update(TriviaFileName, [&](const std::optional<Bytes>& old) -> std::optional<Bytes> {
    const Bytes now = old.value_or(Bytes());
    const std::size_t whole = now.size() / kTriviaSize * kTriviaSize;
    at = static_cast<int>(whole / kTriviaSize) + 1;
    return now.substr(0, whole) + AsBytes(r) + now.substr(whole);
  });
  Load(t, at);
  return true;
}

void DeleteTriviaRecord(Trivia& t) {
  door::Door& line = t.Line();
  t.Count = CountQuestions(t.E.Files);
  line.WriteLine();
  line.WriteLine();
  if (t.Count <= 1) {
    return SayLinesAndPause(line, 12, {"Sorry, you can not delete the last trivia record."});
  }
  WriteAlternating(line, 12, 15, {"DELETE THIS RECORD? [", "Y/N", "] : "});
  const char k = ReadKeyOf(line, "YN");
  line.WriteLine(std::string(1, k));
  if (k != 'Y') return;
  line.WriteLine();
  SayLines(line, 14, {"WORKING..."});
  const int at = t.Position;
  bool last = false;
  Rewrite(t.E.Files, [&](std::vector<TriviaRecord>& all) {
    // Checked again under the lock: the file keeps at least one question.
    if (all.size() <= 1) return last = true, false;
    if (at > static_cast<int>(all.size())) return false;
    all.erase(all.begin() + (at - 1));
    return true;
  });
  if (last) {
    SayLinesAndPause(line, 12, {"Sorry, you can not delete the last trivia record."});
  }
  Load(t, at);
}

// The lines of a question, each edited in place from its key.
struct TextEdit {
  const char* Prompt;
  std::size_t Width;
  Str255 TriviaRecord::*Text;
};
constexpr TextEdit kTextEdits[] = {
    {"Please enter the new question below or <ENTER> for no change.", 75, &TriviaRecord::Question},
    {"What is the FIRST choice for this question or <ENTER> for no change.", 54,
     &TriviaRecord::ChoiceOne},
    {"What is the SECOND choice for this question or <ENTER> for no change.", 54,
     &TriviaRecord::ChoiceTwo},
    {"What is the THIRD choice for this question or <ENTER> for no change.", 54,
     &TriviaRecord::ChoiceThree},
};

template <std::size_t N>
void EditTextOf(Trivia& t) {
  const TextEdit& e = kTextEdits[N];
  EditText(t, e.Prompt, e.Width, t.Current.*e.Text);
}

void EditCorrect(Trivia& t) {
  t.Line().WriteLine();
  t.Line().WriteLine();
  if (const auto c = AskCorrect(t.Line(), "Which is the correct choice? [")) {
    t.Current.CorrectChoice = *c;
    WriteCurrent(t);
  }
}

void Previous(Trivia& t) { Step(t, -1); }
void Next(Trivia& t) { Step(t, 1); }
void Add(Trivia& t) { AddTriviaQuestion(t); }

// After a command: a file emptied meanwhile ends the browsing, unless a question is back.
template <void (*Command)(Trivia&)>
MenuResult ThenCheck(Trivia& t) {
  Command(t);
  return t.Count < 1 && !Load(t, t.Position) ? MenuResult::Close : MenuResult::Stay;
}

constexpr BasicMenuCommand<Trivia> kBrowseCommands[] = {
    {',', ThenCheck<Previous>},
    {'.', ThenCheck<Next>},
    {'1', ThenCheck<EditTextOf<0>>},
    {'2', ThenCheck<EditTextOf<1>>},
    {'3', ThenCheck<EditTextOf<2>>},
    {'4', ThenCheck<EditTextOf<3>>},
    {'5', ThenCheck<EditCorrect>},
    {'A', ThenCheck<Add>},
    {'D', ThenCheck<DeleteTriviaRecord>},
    {'J', ThenCheck<Jump>},
    {'Q', [](Trivia&) { return MenuResult::Close; }},
};
constexpr MenuTable<Trivia> kBrowse{kBrowseCommands, {}, {.Key = false}};

void Browse(Trivia& t) {
  RunMenuTable(t.Line(), t, kBrowse, [&t] { Draw(t); });
}

}  // namespace

void TriviaEditor(Editor& e) {
  door::Door& line = e.Line;
  Trivia t{e};
  try {
    const auto size = e.Files.FileSize(TriviaFileName);
    if (!size) {
      line.ClearScreen();
      return SayLinesAndPause(line, 10,
                              {"Unable to locate TRIVIA.DAT file.  Can not run trivia editor."});
    }
    if (*size % kTriviaSize != 0) {
      line.ClearScreen();
      ErrorMessage(line, "trivia.dat is damaged: it ends in " +
                             std::to_string(*size % kTriviaSize) +
                             " bytes of a cut-off record.  Only whole records are shown; those "
                             "bytes are kept at the end of the file.");
    }
    if (!Load(t, 1)) {
      line.ClearScreen();
      SayLines(line, 10,
               {"TRIVIA.DAT holds no questions yet; the bar's trivia machine needs one.", ""});
      WriteAlternating(line, 14, 15, {"Add the first question now? [", "Y/N", "] : "});
      if (ReadKeyOf(line, "YN") != 'Y' || !AddTriviaQuestion(t)) return;
    }
    Browse(t);
  } catch (const LockStop&) {
    FileTrouble(line, "trivia.dat stayed locked by a running game node.");
  } catch (const FileError& x) {
    FileTrouble(line, x.what());
  }
}

}  // namespace skarn::editor
