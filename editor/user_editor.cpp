#include <algorithm>
#include <climits>
#include <string>

#include "common/console.h"
#include "common/errors.h"
#include "common/users.h"
#include "editor/editor.h"
#include "editor/users_edit.h"

namespace skarn::editor {
namespace {

constexpr std::size_t kRecordSize = sizeof(PlayerRecord);

struct Context {
  Editor& E;
  ShownPlayer Shown;
  bool Leave = false;
  door::Door& Line() { return E.Line; }
};

std::string YesNo(Bool b) { return b ? "Yes" : "No"; }

void Value(Context& c, int column, int row, const std::string& text) {
  c.Line().MoveCursor(column, row);
  SetColor(c.Line(), 11);
  c.Line().Write(text);
}

void Left(Context& c, int row, char key, std::string_view label, const std::string& value) {
  c.Line().MoveCursor(1, row);
  Label(c.Line(), std::string(1, key), label);
  Value(c, 26, row, value);
}

void Right(Context& c, int row, char key, std::string_view label, const std::string& value) {
  c.Line().MoveCursor(41, row);
  Label(c.Line(), std::string(1, key), label);
  Value(c, 66, row, value);
}

std::string Num(long long n) { return std::to_string(n); }

std::string PlayingText(int node) {
  return "This player is playing on node " + std::to_string(node) + " now";
}

constexpr const char* kFought = "Another player is fighting this character right now.";

// A record whose game runs, or whose character another node fights, is changed by nothing here:
// looked at again before each command asks anything, and once more under the lock when the
// change is written.
bool RefusedWhileInUse(Context& c) {
  RefreshShown(c.E.Files, c.Shown);
  if (c.Shown.PlayingNode != 0) {
    ErrorMessage(c.Line(), PlayingText(c.Shown.PlayingNode));
  } else if (c.Shown.Fought) {
    ErrorMessage(c.Line(), kFought);
  }
  return c.Shown.PlayingNode != 0 || c.Shown.Fought;
}

// What the sysop is told when a change found no record to write, or a game playing it.
void Report(Context& c, Changed r) {
  if (r == Changed::Playing) return ErrorMessage(c.Line(), PlayingText(c.Shown.PlayingNode));
  if (r == Changed::Fought) return ErrorMessage(c.Line(), kFought);
  if (r != Changed::Gone) return;
  ErrorMessage(c.Line(), "This player's record is no longer in users.dat; nothing was written.");
  if (!LoadShown(c.E.Files, c.Shown, c.Shown.Position)) c.Leave = true;
}

void DrawRecord(Context& c) {
  door::Door& line = c.Line();
  const PlayerRecord& p = c.Shown.Current;
  line.ClearScreen();
  line.SetColors(15, 1);
  line.Write(" ZYR USER EDITOR ");
  line.SetColors(15, 0);
  line.Write(std::string(34, ' '));
  line.SetColors(15, 1);
  line.Write(" USER RECORD " + Num(c.Shown.Position) + " of " + Num(c.Shown.Count) + " ");
  SetColor(line, 15);
  line.WriteLine();
  Left(c, 3, 'A', "Player First Name ", Untrusted(line, p.FirstName.View()));
  Left(c, 4, 'B', "Player Last Name  ", Untrusted(line, p.LastName.View()));
  Left(c, 6, 'C', "Alias             ", Untrusted(line, p.Alias.View()));
  Right(c, 6, 'D', "Sex               ", p.Sex == 'M' ? "Male" : "Female");
  Left(c, 7, 'E', "Current HitPoints ", Num(p.HitPoints));
  Right(c, 7, 'F', "Max HitPoints     ", Num(p.MaxHitPoints));
  Left(c, 8, 'G', "Strength          ", Num(p.Strength));
  Right(c, 8, 'H', "Dexterity         ", Num(p.Dexterity));
  Left(c, 9, 'I', "Agility           ", Num(p.Agility));
  Right(c, 9, 'J', "Vitality          ", Num(p.Vitality));
  Left(c, 10, 'K', "Charisma          ", Num(p.Charisma));
  Right(c, 10, 'L', "Intelligence      ", Num(p.Intelligence));
  Left(c, 11, 'M', "Experience        ", Num(p.Experience));
  Right(c, 11, 'N', "Level             ", Num(p.Level));
  Left(c, 12, 'O', "Credits On Hand   ", Num(p.Credits));
  Right(c, 12, 'P', "Credits In Bank   ", Num(p.BankCredits));
  Left(c, 13, 'Q', "Loknars           ", Num(p.Loknars));
  Right(c, 13, 'R', "Days Since Played ", Num(p.DaysSincePlayed));
  Left(c, 14, 'S', "Race              ", RaceName(p.Race));
  Right(c, 14, 'T', "On Planet Number  ", Num(p.Planet));
  Left(c, 15, 'U', "Last Private Read ", Num(p.LastPrivateRead));
  Right(c, 15, 'V', "Last Public Read  ", Num(p.LastPublicRead));
  Left(c, 16, 'W', "Scammed Today     ", YesNo(p.ScammedToday));
  Right(c, 16, 'X', "In Lodge          ", YesNo(p.InLodge));
  Left(c, 17, 'Y', "In Starship       ", YesNo(p.InStarship));
  Right(c, 17, 'Z', "Defeated Borg     ", YesNo(p.DefeatedBorg));
  Left(c, 18, '!', "Expert Mode       ", YesNo(p.ExpertMode));
  Right(c, 18, '$', "User Online       ", YesNo(p.Online));
  // The game on that node writes its own copy back at its next save.
  if (c.Shown.PlayingNode != 0) {
    line.MoveCursor(1, 19);
    SayLines(line, 12,
             {"  " + PlayingText(c.Shown.PlayingNode) + ": the record is shown read-only."});
  }
  line.MoveCursor(1, 20);
  const std::pair<const char*, const char*> commands[] = {{",", "Previous,"}, {".", "Next,"},
                                                          {"1", "Jump,"},     {"2", "Delete,"},
                                                          {"3", "Extra,"},    {"4", "Quit "}};
  bool first = true;
  for (const auto& [key, label] : commands) {
    if (!first) line.Write(" ");
    first = false;
    Label(line, key, label, false);
  }
}

// Writes one change to the shown player; the record may have moved or gone meanwhile.
void Apply(Context& c, const std::function<bool(PlayerRecord&)>& change) {
  Report(c, ChangeShown(c.E.Files, c.Shown,
                        [&](PlayerRecord& p, const auto&, int) { return change(p); }));
}

void Prompt(Context& c, std::initializer_list<std::string_view> parts, int colour = 11) {
  c.Line().MoveCursor(1, 21);
  WriteAlternating(c.Line(), colour, 15, parts);
  SetColor(c.Line(), colour);
}

std::string Answer(Context& c, std::size_t width) { return Field(c.Line(), width); }

// 1 to bound: the attributes, level and planet.
void EditBounded(Context& c, std::string_view prompt, int bound,
                 const std::function<void(PlayerRecord&, int)>& set) {
  const std::string range = "1-" + std::to_string(bound);
  Prompt(c, {prompt, range, "] : "});
  const std::string text = Answer(c, 2);
  const auto n = ReadNumber(text);
  if (!n) {
    if (!text.empty()) ErrorMessage(c.Line(), "Unable to interpret that.  Please try again.");
    return;
  }
  if (*n <= 0) return ErrorMessage(c.Line(), "That number is too small.");
  if (*n > bound) return ErrorMessage(c.Line(), "That number is too large.");
  Apply(c, [&](PlayerRecord& p) {
    set(p, static_cast<int>(*n));
    return true;
  });
}

// Amounts that cannot be negative: a negative answer is stored as 0.
void EditAmount(Context& c, std::initializer_list<std::string_view> prompt, std::size_t width,
                std::string_view unreadable,
                const std::function<void(PlayerRecord&, std::int32_t)>& set) {
  Prompt(c, prompt);
  const std::string text = Answer(c, width);
  const auto n = ReadNumber(text);
  if (!n) {
    if (!text.empty()) ErrorMessage(c.Line(), unreadable);
    return;
  }
  const std::int32_t value = static_cast<std::int32_t>(std::clamp<long long>(*n, 0, INT32_MAX));
  Apply(c, [&](PlayerRecord& p) {
    set(p, value);
    return true;
  });
}

// Leading characters that are not letters go; the rest as typed.
std::string FromFirstLetter(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() &&
         !((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z')))
    ++i;
  return std::string(text.substr(i));
}

// The game finds a caller's character by these names exactly as the drop file gives them, so
// they are kept as typed; only the blanks around them go, as the drop files' readers drop them.
std::string Trimmed(std::string_view text) {
  const std::size_t from = text.find_first_not_of(' ');
  if (from == std::string_view::npos) return {};
  return std::string(text.substr(from, text.find_last_not_of(' ') - from + 1));
}

void EditName(Context& c, bool first) {
  c.Line().MoveCursor(1, 21);
  SetColor(c.Line(), 11);
  c.Line().WriteLine(first ? "Please enter the first name of this user, or ENTER for no change."
                           : "Please enter the last name of this user, or ENTER for no change.");
  const std::string name = Trimmed(Answer(c, 30));
  const Str30& now = first ? c.Shown.Current.FirstName : c.Shown.Current.LastName;
  if (FromFirstLetter(name).empty() || now == name) return;
  bool taken = false;
  // Two records of one caller's names would leave login and every save to the first of them.
  const Changed r = ChangeShown(
      c.E.Files, c.Shown, [&](PlayerRecord& p, const std::vector<PlayerRecord>& all, int at) {
        const std::string_view newFirst = first ? std::string_view(name) : p.FirstName.View();
        const std::string_view newLast = first ? p.LastName.View() : std::string_view(name);
        for (std::size_t i = 0; i < all.size() && !taken; ++i)
          taken = static_cast<int>(i) != at && all[i].FirstName == newFirst &&
                  all[i].LastName == newLast;
        if (taken) return false;
        (first ? p.FirstName : p.LastName).Set(name);
        return true;
      });
  if (taken) return Notice(c.Line(), "Another player already has that first and last name.");
  Report(c, r);
}

void EditAlias(Context& c) {
  c.Line().MoveCursor(1, 21);
  SetColor(c.Line(), 11);
  c.Line().WriteLine("Enter the new alias below, or ENTER for no change.");
  std::string alias = FromFirstLetter(Answer(c, 14));
  if (alias.empty() || c.Shown.Current.Alias.EqualsIgnoreCase(alias)) return;
  if (alias[0] >= 'a' && alias[0] <= 'z') alias[0] = static_cast<char>(alias[0] - 'a' + 'A');
  bool taken = false;
  // Tested and written under one lock: a node creating a character cannot take it meanwhile.
  const Changed r = ChangeShown(
      c.E.Files, c.Shown, [&](PlayerRecord& p, const std::vector<PlayerRecord>& all, int at) {
        for (std::size_t i = 0; i < all.size(); ++i)
          if (static_cast<int>(i) != at && all[i].Alias.EqualsIgnoreCase(alias)) taken = true;
        if (taken) return false;
        p.Alias.Set(alias);
        return true;
      });
  if (taken) return Notice(c.Line(), "That alias is already in use by another player.");
  Report(c, r);
}

char AskKey(Context& c, std::initializer_list<std::string_view> prompt, std::string_view keys,
            bool echo) {
  Prompt(c, prompt);
  const char k = ReadKeyOf(c.Line(), keys);
  if (echo) {
    SetColor(c.Line(), 15);
    c.Line().WriteLine(std::string(1, k));
  }
  return k;
}

void SetFlag(Context& c, std::initializer_list<std::string_view> prompt, Bool PlayerRecord::*flag) {
  const bool yes = AskKey(c, prompt, "YN", true) == 'Y';
  Apply(c, [&](PlayerRecord& p) {
    p.*flag = yes ? 1 : 0;
    return true;
  });
}

void EditHitPoints(Context& c, bool maximum) {
  Prompt(c,
         {maximum ? "Enter the maximum hitpoints for this character : "
                  : "Enter the current hitpoints for this character : "},
         15);
  const std::string text = Answer(c, 4);
  const auto n = ReadNumber(text);
  if (!n && text.empty()) return;
  if (!n || *n < 0)
    return ErrorMessage(c.Line(), "Your answer could not be interpreted.  Please try again.");
  const auto value = static_cast<std::int16_t>(*n);  // four digits fit
  bool tooMany = false;
  Apply(c, [&](PlayerRecord& p) {
    if (maximum) {
      p.MaxHitPoints = value;
      if (p.HitPoints > value) p.HitPoints = value;
      return true;
    }
    tooMany = value > p.MaxHitPoints;
    if (!tooMany) p.HitPoints = value;
    return !tooMany;
  });
  if (tooMany)
    ErrorMessage(c.Line(), "That number exceeds the maximum hitpoints for this character!");
}

void EditLodge(Context& c) {
  const bool yes = AskKey(c, {"Is this character currently in the Latinum Lodge? [", "Y/N", "] : "},
                          "YN", true) == 'Y';
  Apply(c, [&](PlayerRecord& p) {
    p.InLodge = yes ? 1 : 0;
    if (yes && p.HasShip) {
      p.InStarship = 0;
      p.Ship.Orbiting = 0;
      p.Ship.Docked = 1;
    }
    return true;
  });
}

void EditStarship(Context& c) {
  if (!c.Shown.Current.HasShip) {
    c.Line().MoveCursor(1, 21);
    SetColor(c.Line(), 12);
    c.Line().WriteLine("This character does not have a ship.");
    c.Line().WriteLine();
    return Pause(c.Line());
  }
  const bool yes = AskKey(c, {"Is this character orbiting in their starship? [", "Y/N", "] : "},
                          "YN", true) == 'Y';
  Apply(c, [&](PlayerRecord& p) {
    if (!p.HasShip) return false;
    p.InStarship = p.Ship.Orbiting = yes ? 1 : 0;
    if (yes) p.InLodge = 0;
    p.Ship.Docked = yes ? 0 : 1;
    return true;
  });
}

void EditField(Context& c, char key) {
  using P = PlayerRecord;
  const auto stat = [&](std::string_view prompt, std::uint8_t P::*field, int bound) {
    EditBounded(c, prompt, bound, [&](P& p, int v) { p.*field = static_cast<std::uint8_t>(v); });
  };
  constexpr const char* kUnreadable = "Unable to interpret.  Please try again.";
  constexpr const char* kUnreadableThat = "Unable to interpret that.  Please try again.";
  switch (key) {
    case 'A':
      return EditName(c, true);
    case 'B':
      return EditName(c, false);
    case 'C':
      return EditAlias(c);
    case 'D': {
      const char sex =
          AskKey(c, {"Is this character male or female? [", "M/F", "] : "}, "MF", false);
      return Apply(c, [&](P& p) {
        p.Sex = sex;
        return true;
      });
    }
    case 'E':
      return EditHitPoints(c, false);
    case 'F':
      return EditHitPoints(c, true);
    case 'G':
      return stat("Enter the strengh for this character [", &P::Strength, 18);
    case 'H':
      return stat("Enter the dexterity for this character [", &P::Dexterity, 18);
    case 'I':
      return stat("Enter the agility for this character [", &P::Agility, 18);
    case 'J':
      return stat("Enter the vitality for this character [", &P::Vitality, 18);
    case 'K':
      return stat("Enter the charisma for this character [", &P::Charisma, 18);
    case 'L':
      return stat("Enter the intelligence for this character [", &P::Intelligence, 18);
    case 'M':
      return EditAmount(c, {"Enter experience points for this player : "}, 8, kUnreadable,
                        [](P& p, std::int32_t v) { p.Experience = v; });
    case 'N':
      return stat("Enter the level for this character [", &P::Level, 21);
    case 'O':
      return EditAmount(c, {"Enter credits on hand for this player : "}, 9, kUnreadable,
                        [](P& p, std::int32_t v) { p.Credits = v; });
    case 'P':
      return EditAmount(c, {"Enter banked credits for this player : "}, 8, kUnreadable,
                        [](P& p, std::int32_t v) { p.BankCredits = v; });
    case 'Q':
      return EditAmount(c, {"Enter the number of loknars for this character [", "0-99", "] : "}, 2,
                        kUnreadableThat,
                        [](P& p, std::int32_t v) { p.Loknars = static_cast<std::uint8_t>(v); });
    case 'R':
      return EditAmount(c, {"How many days since this character last played? [", "0-99", "] : "}, 2,
                        kUnreadableThat, [](P& p, std::int32_t v) {
                          p.DaysSincePlayed = static_cast<std::int16_t>(v);
                        });
    case 'S': {
      const char race = AskKey(c, {"Choose the race for this character [", "H/K/C/R/F/V", "] : "},
                               "HKCRFV", true);
      return Apply(c, [&](P& p) {
        p.Race = race;
        return true;
      });
    }
    case 'T':
      return stat("Enter the planet number this character is on [", &P::Planet, 20);
    case 'U':
      return EditAmount(c, {"Enter last private message number read for this character : "}, 8,
                        kUnreadable, [](P& p, std::int32_t v) { p.LastPrivateRead = v; });
    case 'V':
      return EditAmount(c, {"Enter last public message number read for this character : "}, 8,
                        kUnreadable, [](P& p, std::int32_t v) { p.LastPublicRead = v; });
    case 'W':
      return SetFlag(
          c,
          {c.Shown.Current.Sex == 'M' ? "Has this player scammed on the Dabo Girls yet today? ["
                                      : "Has this player scammed on the Dabo Guys yet today? [",
           "Y/N", "] : "},
          &P::ScammedToday);
    case 'X':
      return EditLodge(c);
    case 'Y':
      return EditStarship(c);
    case 'Z':
      return SetFlag(c, {"Has this character defeated the Borg yet? [", "Y/N", "] : "},
                     &P::DefeatedBorg);
    case '!':
      return SetFlag(c, {"Should this player be set to \"EXPERT\" mode? [", "Y/N", "] : "},
                     &P::ExpertMode);
    case '$':
      if (AskKey(c, {"Would you like to set this record to OFFLINE? [", "Y/N", "] : "}, "YN",
                 true) == 'Y')
        Apply(c, [](P& p) {
          p.Online = 0;
          return true;
        });
      return;
  }
}

void Jump(Context& c) {
  c.Line().MoveCursor(1, 21);
  SetColor(c.Line(), 11);
  c.Line().Write("Jump to which record number? : ");
  SetColor(c.Line(), 15);
  const auto n = ReadNumber(Answer(c, 4));
  if (!n || *n <= 0)
    return ErrorMessage(c.Line(), "That is not a valid jump request.  Please try again.");
  c.Shown.Count = CountPlayers(c.E.Files);
  if (*n > c.Shown.Count)
    return ErrorMessage(c.Line(), "There are not that many records presently.");
  if (!LoadShown(c.E.Files, c.Shown, static_cast<int>(*n))) c.Leave = true;
}

void Step(Context& c, int by) {
  c.Shown.Count = CountPlayers(c.E.Files);
  const int to = c.Shown.Position + by;
  if (to < 1 || to > c.Shown.Count) {
    c.Line().MoveCursor(1, 21);
    SetColor(c.Line(), 12);
    c.Line().WriteLine(by < 0 ? "YOU ARE AT THE FIRST RECORD ALREADY"
                              : "YOU ARE AT THE LAST RECORD ALREADY");
    c.Line().WriteLine();
    return Pause(c.Line());
  }
  if (!LoadShown(c.E.Files, c.Shown, to)) c.Leave = true;
}

bool AskDelete(Context& c, std::string_view question) {
  c.Line().MoveCursor(1, 21);
  WriteAlternating(c.Line(), 12, 15, {question, "Y/N", "] : "});
  const char k = ReadKeyOf(c.Line(), "YN");
  c.Line().WriteLine(std::string(1, k));
  return k == 'Y';
}

void Delete(Context& c) {
  door::Door& line = c.Line();
  if (RefusedWhileInUse(c)) return;
  const bool last = c.Shown.Count <= 1;
  if (!AskDelete(c, last ? "WARNING! DELETION OF FINAL RECORD EXITS USER EDITOR!  PROCEED? ["
                         : "DELETE THIS RECORD? ["))
    return;
  line.WriteLine();
  SetColor(line, 14);
  line.WriteLine("WORKING...");
  const Deletion d = DeleteShown(c.E.Files, c.E.Clk, c.Shown);
  if (!d.Message.empty()) ErrorMessage(line, d.Message);
  if (d.PlayingNode != 0) {
    ErrorMessage(line, PlayingText(d.PlayingNode));
  } else if (d.Fought) {
    ErrorMessage(line, kFought);
  } else if (!d.Deleted) {
    ErrorMessage(line, "This player's record is no longer in users.dat; nothing was deleted.");
  }
  if (d.Left == 0 || !LoadShown(c.E.Files, c.Shown, c.Shown.Position)) c.Leave = true;
}

void ExtraOptions(Context& c) {
  door::Door& line = c.Line();
  for (;;) {
    const PlayerRecord& p = c.Shown.Current;
    line.ClearScreen();
    SetColor(line, 14);
    line.Write("Extra Options For : ");
    SetColor(line, 15);
    line.WriteLine(Untrusted(line, p.Alias.View()));
    line.WriteLine();
    Label(line, "F", "Street Fights Left  ");
    line.WriteLine();
    Label(line, "P", "Player Fights Left  ");
    line.WriteLine();
    Label(line, "J", "Jumps Left          ");
    line.WriteLine();
    line.WriteLine();
    Label(line, "Q", "Quit To Main", false);
    Value(c, 28, 3, Num(p.StreetFightsLeft));
    Value(c, 28, 4, Num(p.PlayerFightsLeft));
    Value(c, 28, 5, Num(p.JumpsLeft));
    line.MoveCursor(1, 9);
    WriteAlternating(line, 14, 15, {"Your Choice  [", "F/P/J/Q", "] : "});
    const char k = ReadKeyOf(line, "FPJQ");
    SetColor(line, 15);
    line.WriteLine(std::string(1, k));
    if (k == 'Q') return;
    if (RefusedWhileInUse(c)) continue;
    line.MoveCursor(1, 11);
    SetColor(line, 11);
    line.Write(k == 'F'   ? "Enter the number of street fights left today : "
               : k == 'P' ? "Enter the number of player fights left today : "
                          : "Enter the number of jumps left today : ");
    const std::string text = Field(line, k == 'P' ? 1 : 2);
    const auto n = ReadNumber(text);
    if (!n) {
      if (!text.empty()) ErrorMessage(line, "Unable to interpret your request.  Please try again.");
      continue;
    }
    const auto v = static_cast<std::int16_t>(std::max<long long>(*n, 0));
    Apply(c, [&](PlayerRecord& r) {
      (k == 'F' ? r.StreetFightsLeft : k == 'P' ? r.PlayerFightsLeft : r.JumpsLeft) = v;
      return true;
    });
    if (c.Leave) return;
  }
}

void Command(Context& c) {
  const char k = ReadKeyOf(c.Line(), "!$,.1234ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  SetColor(c.Line(), 15);
  c.Line().WriteLine(std::string(1, k));
  switch (k) {
    case ',':
      return Step(c, -1);
    case '.':
      return Step(c, 1);
    case '1':
      return Jump(c);
    case '2':
      return Delete(c);
    case '3':
      return ExtraOptions(c);
    case '4':
      c.Leave = true;
      return;
    default:
      if (RefusedWhileInUse(c)) return;
      return EditField(c, k);
  }
}

void NoRecords(door::Door& line) {
  line.ClearScreen();
  SetColor(line, 12);
  line.WriteLine("THERE ARE NO USER RECORDS IN THE GAME YET!");
  line.WriteLine();
  Pause(line);
}

}  // namespace

void UserEditor(Editor& e) {
  Context c{e, {}};
  try {
    const std::uint64_t size = e.Files.FileSize(UsersFileName).value_or(0);
    if (size % kRecordSize != 0) {
      // Shown before anything is written; a deletion keeps a copy of the file as it is.
      e.Line.ClearScreen();
      ErrorMessage(e.Line, "users.dat is damaged: it ends in " +
                               std::to_string(size % kRecordSize) +
                               " bytes of a cut-off record.  Only whole records are shown; a "
                               "deletion first keeps a copy of the file as it is.");
    }
    if (!LoadShown(e.Files, c.Shown, 1)) return NoRecords(e.Line);
    while (!c.Leave) {
      // As the file holds it now: a game node may have saved it meanwhile.
      RefreshShown(e.Files, c.Shown);
      DrawRecord(c);
      Command(c);
    }
  } catch (const LockStop&) {
    FileTrouble(e.Line, "users.dat stayed locked by a running game node.");
  } catch (const FileError& x) {
    FileTrouble(e.Line, x.what());
  }
}

}  // namespace skarn::editor
