// Main-menu B: Bellox's Bar, its bartender and its Dabo tables.
#include "game/city/bar.h"

#include <limits>
#include <string>

#include "common/console.h"
#include "common/newslog.h"
#include "common/numbers.h"
#include "common/users.h"
#include "game/city/attacks.h"
#include "game/core/menu.h"

namespace skarn {
namespace {

bool IsMale(const PlayerRecord& p) { return p.Sex == 'M'; }

void Refuse(door::Door& line) {
  BlankLines(line, 1);
  Pause(line);
}

void NoShip(door::Door& line) {
  SayLines(line, 10,
           {"  The bartender does not look very eager to talk to you, but finally gives",
            "in to your frantic motioning.  With a sigh he sets down a glass that he",
            "was cleaning and heads over to you."});
  BlankLines(line, 1);
  SaySpeech(line, 12,
            {"  Look pal, I really do not have time to talk to you.  I have serious",
             "business interests to attend to.  I mean, you do not even have a starship.",
             "What could you possibly have to say that would interest me?"});
  BlankLines(line, 1);
  SayLines(line, 10,
           {"Before you can say another word the Ferrengi takes off to serve some drinks",
            "to a group of trills."});
  Refuse(line);
}

void TooLowly(door::Door& line) {
  SayLines(line, 10,
           {"  You motion the bartender over to talk to you.  Reluctantly, he leaves",
            "the Dabo girl who was rubbing his ears and walks over to you."});
  BlankLines(line, 1);
  SaySpeech(line, 12,
            {"  So you have a ship now, huh?  And you are looking for the coordinates",
             "to the next planet?  Those numbers are worth a fortune, and my partners",
             "only deal with warriors of rank.  If they found out I sold their secrets",
             "to a nobody like you they would probably vaporize me.  Forget it."});
  BlankLines(line, 1);
  SayLines(line, 10,
           {"  The Ferrengi returns to the girl he was with previously and you hear",
            "him mutter something about rookies with more ambition than sense.  He has",
            "made his point clear enough: nobody here trusts a beginner.  You had",
            "better advance a little further before you try to get planet coordinates."});
  Refuse(line);
}

void Offer(Session& s, int next) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  const int price = p.Level * 100;
  const PlanetRecord planet = LoadPlanet(s.Files, next).Planet;
  SayLines(line, 10,
           {"  The bartender sees you flagging him down and rushes over to you.  His",
            "eyes hold that ever-so-Ferrengi gleam the race tends to get when they smell",
            "a business opportunity."});
  BlankLines(line, 1);
  SayLines(line, 14,
           {"  \"Ahhh, my good friend.  I am so glad to see you.  I was just going over"});
  line.Write("my records and it appears I have the coordinates to the planet ");
  SayRuns(line, {{15, Untrusted(line, planet.Name.View())}, {14, "."}});
  line.WriteLine();
  SayNumberLine(line, 14, "The cost is a measly ", price, " credits.  You interested?\"");
  BlankLines(line, 1);
  WriteAlternating(line, 11, 15, {"Purchase coordinates? [", "Y/N", "] : "});
  const char answer = ReadKeyOf(line, "YN");
  line.WriteLine(std::string(1, answer));
  BlankLines(line, 1);
  if (answer == 'N') {
    SaySpeech(line, 14,
              {"  Look pal, I know you are interested.  Perhaps you just do not have",
               "the cash on you right now.  No problem.  If you should come up with",
               "the credits, you know where to find me."});
  } else if (p.Credits >= price) {
    SaySpeech(line, 14,
              {"  Excellent, you made the right choice.  You won't be sorry, pal!",
               "I'll have my droid upload the information to your ship right away."});
    BlankLines(line, 1);
    SayLines(line, 10,
             {"  The Ferrengi sends his droid off to program your ship's computers as you",
              "transfer the credits to your bar account."});
    p.KnownPlanet(next) = 1;
    p.Credits -= price;
  } else {
    SaySpeech(line, 12,
              {"  Well, it looks like you are a little short on the subject of",
               "payment.  I am sure you have the credits in your account.  Just go get",
               "them and come back.  You can always find me here."});
  }
  BlankLines(line, 1);
  Pause(line);
}

void Success(Session& s) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  const bool male = IsMale(p);
  if (male) {
    SayLines(line, 10,
             {"  The young Dabo Girl smiles sweetly at your pick-up line.  Taking you",
              "by the hand, she leads you past the crowded Dabo wheel to a quiet room in",
              "the back.  Much later you stroll out grinning.  A dull evening at Bellox's",
              "has truned out to be a good night!"});
  } else {
    SayLines(line, 10,
             {"  The young Dabo Guy winks seductively at you.  Reaching over he takes you",
              "by the hand and leads you through the crowd to a private room upstairs.",
              "Hours later you slip back down to the bar, flushed and smiling.  What",
              "began as just another evening has truned out to be a good night!"});
  }
  BlankLines(line, 1);
  if (male) {
    SayNumberLine(line, 11, "YOU GAIN ", 100, " EXPERIENCE POINTS.");
  } else {
    SayLines(line, 11, {"YOU GAIN 100 EXPERIENCE POINTS."});
  }
  // No cap on this gain, but the 32-bit field must not wrap.
  AddCapped(p.Experience, 100);
  BlankLines(line, 1);
  AppendNews(s.Files,
             "15 !" + p.Alias.Str() + " makes it with a Dabo " + (male ? "Girl." : "Guy."));
}

// The flirt itself, once past the charisma roll.
void Flirt(Session& s, const std::string& word) {
  door::Door& line = s.Line;
  static constexpr const char* kRaces[] = {"Human", "Bajoran", "Klingon", "Romulan", "Cardassian"};
  const std::string race = kRaces[s.R(5)];
  SayLines(line, 10,
           {"  A very sexy " + race + " Dabo " + word + " walks up to you.",
            std::string("What do you want to say to ") + (IsMale(s.CurrentPlayer) ? "her" : "him") +
                "?"});
  BlankLines(line, 1);
  static constexpr const char* kLines[] = {"You are the sexiest creature in the galaxy.",
                                           "Did we meet last week at the tribble show on Risa?",
                                           "What do you say we go have sex right now?"};
  for (int i = 0; i < 3; ++i) {
    SayRuns(line, {{15, std::to_string(i + 1) + ".  "}, {11, kLines[i]}});
    line.WriteLine();
  }
  BlankLines(line, 1);
  WriteAlternating(line, 10, 15, {"Please Choose : "});
  const char choice = ReadKeyOf(line, "123");
  line.WriteLine(std::string(1, choice));
  BlankLines(line, 1);
  // Which line works is drawn after the choice, so no line is always right.
  if (choice - '0' != s.R(3) + 1) {
    SaySpeech(line, 12,
              {"  Can't you come up with a better line than that?  You make me sick.",
               "Get out of here before I call security!"});
    BlankLines(line, 1);
    return;
  }
  Success(s);
}

// Who works the Dabo tables, over the picture; the prompt goes below it.
void BarFigures(Session& s) {
  door::Door& line = s.Line;
  line.MoveCursor(22, 16);
  SayRuns(line, {{11, IsMale(s.CurrentPlayer) ? "Girls" : "Guys"}});
  line.MoveCursor(1, 20);
}

constexpr MenuCommand kBarCommands[] = {
    {'?'},        {'A', AttackRoomMenu}, {'C', AskBartender}, {'N', PlayNumberGuess},
    {'Q', Leave}, {'S', VisitDabo},      {'T', PlayTrivia},   {'U', RestroomMenu},
};

}  // namespace

void BarMenu(Session& s) {
  // The bar looks for a page once, on the way in; its games look again before each round.
  RunMenu(s, {.Section = 'h',
              .Figures = BarFigures,
              .BlankLinesAfterEcho = 1,
              .Pages = PageCheck::OnEntry,
              .Commands = kBarCommands});
}

void AskBartender(Session& s) {
  door::Door& line = s.Line;
  const PlayerRecord& p = s.CurrentPlayer;
  const int next = p.Planet + 1;
  // The last planet has no next one: only the refusals below apply there.
  const bool nextExists = next <= PlanetCount;
  if (nextExists && p.KnownPlanet(next)) {
    SayLines(line, 12, {"You already have the coordinates to the next planet from here."});
    Refuse(line);
    return;
  }
  line.ClearScreen();
  if (!p.HasShip) {
    NoShip(line);
  } else if (p.Planet >= p.Level || !nextExists) {
    TooLowly(line);
  } else {
    Offer(s, next);
  }
}

void VisitDabo(Session& s) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  const std::string word = IsMale(p) ? "Girl" : "Guy";
  line.ClearScreen();
  if (p.ScammedToday) {
    SayLines(line, 12,
             {"  You try to get the attention of a Dabo " + word + " but they all seem",
              "to be occupied at the moment.  Maybe tomorrow."});
    Refuse(line);
    return;
  }
  if (p.Race == 'V' && IsMale(p)) {
    SayLines(line, 10,
             {"  Did you forget that you are a Vulcan male?  Vulcan males only mate once",
              "every seven years.  You are not at all interested in a Dabo girl."});
    BlankLines(line, 1);
  } else if (p.Charisma < s.R(19) + 1) {
    SaySpeech(line, 14,
              {"  Sorry, not today.  I have way too much to do and I am really not in the",
               "mood.  Maybe tomorrow, okay?"});
    BlankLines(line, 1);
    SayLines(line, 10,
             {"  The Dabo " + word + "s are not interested in you today.  You wish your charisma",
              "was a little higher.  The most popular warriors are almost never turned down."});
    BlankLines(line, 1);
  } else {
    Flirt(s, word);
  }
  Pause(line);
  p.ScammedToday = 1;
}

}  // namespace skarn
