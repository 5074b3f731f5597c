// The bar's two games: the trivia machine and the number guess. No limit but the credits.
#include <optional>
#include <string>

#include "common/console.h"
#include "common/numbers.h"
#include "common/records.h"
#include "game/city/bar.h"
#include "game/core/menu.h"

namespace skarn {
namespace {

// "Y/N" asked in colours 11 and 15; the letter echoed with its line end.
char AskToPlay(door::Door& line, std::string_view question) {
  WriteAlternating(line, 11, 15, {question, "Y/N", "] : "});
  const char answer = ReadKeyOf(line, "YN");
  line.WriteLine(std::string(1, answer));
  return answer;
}

// A question the machine can ask: the record is there whole and names one of its answers.
std::optional<TriviaRecord> DrawQuestion(Session& s) {
  // The generator gives 0 for an empty range anyway; no draw keeps a replayed game in step.
  const int index = s.TriviaCount > 0 ? s.R(s.TriviaCount) : 0;
  const std::optional<Bytes> bytes =
      s.Files.ReadRecord(TriviaFileName, static_cast<std::size_t>(index), sizeof(TriviaRecord));
  if (!bytes) return std::nullopt;
  const TriviaRecord q = FromBytes<TriviaRecord>(std::span<const char>(*bytes));
  if (q.CorrectChoice < '1' || q.CorrectChoice > '3') return std::nullopt;
  return q;
}

}  // namespace

void PlayTrivia(Session& s) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  for (;;) {
    CheckIncomingPage(s);
    line.ClearScreen();
    SayLines(line, 10,
             {"Trivia costs 2 credits per question and pays 5 credits for a correct answer."});
    BlankLines(line, 1);
    if (AskToPlay(line, "Do you want to play? [") == 'N') return;
    line.ClearScreen();
    if (p.Credits < 2) {
      BlankLines(line, 1);
      SayLinesAndPause(line, 12, {"You are short on credits.  Come back later."});
      return;
    }
    const std::optional<TriviaRecord> q = DrawQuestion(s);
    if (!q) {
      // A missing or damaged trivia.dat costs the caller nothing.
      SayLinesAndPause(line, 12, {"The trivia machine is out of order.  Come back later."});
      return;
    }
    p.Credits -= 2;
    SayLines(line, 14, {Untrusted(line, q->Question.View())});
    BlankLines(line, 1);
    const std::string choices[] = {Untrusted(line, q->ChoiceOne.View()),
                                   Untrusted(line, q->ChoiceTwo.View()),
                                   Untrusted(line, q->ChoiceThree.View())};
    for (int i = 0; i < 3; ++i) {
      SayRuns(line, {{15, std::to_string(i + 1) + ". "}, {11, choices[i]}});
      line.WriteLine();
    }
    BlankLines(line, 1);
    WriteAlternating(line, 15, 11, {"Your Choice : "});
    const char choice = ReadKeyOf(line, "123");
    line.WriteLine(std::string(1, choice));
    BlankLines(line, 1);
    if (choice == q->CorrectChoice) {
      SayLines(line, 10, {"Correct!  The machine transfers five credits to you."});
      AddCapped(p.Credits, 5);
    } else {
      SayLines(line, 12, {"Wrong.  You lose buddy."});
    }
    // A counter of one byte: it stops at its top rather than start again from nothing.
    if (p.TriviaNumber < 255) ++p.TriviaNumber;
    BlankLines(line, 1);
    Pause(line);
    BlankLines(line, 2);
  }
}

void PlayNumberGuess(Session& s) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  for (;;) {
    CheckIncomingPage(s);
    line.ClearScreen();
    SayLines(line, 10,
             {"Number Guess costs 10 credits to play, and pays 100 for a correct guess."});
    BlankLines(line, 1);
    if (AskToPlay(line, "Play a round? [") == 'N') return;
    BlankLines(line, 1);
    if (p.Credits < 10) {
      SayLines(line, 12, {"You do not have enough credits to play.  Try back later."});
      BlankLines(line, 1);
    } else {
      p.Credits -= 10;
      SayLines(line, 14, {"OK, try to guess the number between 0 and 9."});
      BlankLines(line, 1);
      WriteAlternating(line, 11, 15, {"Your Guess : "});
      const char guess = ReadKeyOf(line, "0123456789");
      line.WriteLine(std::string(1, guess));
      BlankLines(line, 1);
      if (guess - '0' == s.R(10)) {
        SayLines(line, 10, {"You got it!  You earn 100 credits."});
        BlankLines(line, 2);
        AddCapped(p.Credits, 100);
      } else {
        SayLines(line, 12, {"That is not correct.  Please try again."});
        BlankLines(line, 2);
      }
    }
    Pause(line);
  }
}

}  // namespace skarn
