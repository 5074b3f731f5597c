#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include "common/console.h"
#include "common/errors.h"
#include "common/menu.h"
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
  SayRuns(c.Line(), {{11, text}});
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
  SayOnBackground(line, 15, 1, " ZYR USER EDITOR ");
  line.Write(std::string(34, ' '));
  SayOnBackground(line, 15, 1,
                  " USER RECORD " + Num(c.Shown.Position) + " of " + Num(c.Shown.Count) + " ");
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

// A number of the record edited from its key. A field with a lower bound of 1 refuses what lies
// outside its bounds (the attributes, level and planet); an amount that cannot be negative
// stores a negative answer as 0.
struct NumberField {
  char Key;
  std::string_view Prompt;
  std::string_view Bounds;  // shown after the prompt in brackets; none: the prompt ends it
  std::size_t Width;
  int Low;  // 1: refused below and above High; 0: a negative answer is 0
  int High;
  std::string_view Unreadable;
  void (*Set)(PlayerRecord&, std::int32_t);
};

constexpr std::string_view kUnreadable = "Unable to interpret.  Please try again.";
constexpr std::string_view kUnreadableThat = "Unable to interpret that.  Please try again.";

template <std::uint8_t PlayerRecord::*Field>
void SetByte(PlayerRecord& p, std::int32_t v) {
  p.*Field = static_cast<std::uint8_t>(v);
}
template <I32 PlayerRecord::*Field>
void SetWhole(PlayerRecord& p, std::int32_t v) {
  p.*Field = v;
}

using P = PlayerRecord;

// The six attributes: 1 to 18.
constexpr NumberField Attribute(char key, std::string_view prompt,
                                void (*set)(PlayerRecord&, std::int32_t)) {
  return {key, prompt, "1-18", 2, 1, 18, kUnreadableThat, set};
}

constexpr NumberField kNumberFields[] = {
    Attribute('G', "Enter the strengh for this character [", SetByte<&P::Strength>),
    Attribute('H', "Enter the dexterity for this character [", SetByte<&P::Dexterity>),
    Attribute('I', "Enter the agility for this character [", SetByte<&P::Agility>),
    Attribute('J', "Enter the vitality for this character [", SetByte<&P::Vitality>),
    Attribute('K', "Enter the charisma for this character [", SetByte<&P::Charisma>),
    Attribute('L', "Enter the intelligence for this character [", SetByte<&P::Intelligence>),
    {'M', "Enter experience points for this player : ", "", 8, 0, INT32_MAX, kUnreadable,
     SetWhole<&P::Experience>},
    {'N', "Enter the level for this character [", "1-21", 2, 1, 21, kUnreadableThat,
     SetByte<&P::Level>},
    {'O', "Enter credits on hand for this player : ", "", 9, 0, INT32_MAX, kUnreadable,
     SetWhole<&P::Credits>},
    {'P', "Enter banked credits for this player : ", "", 8, 0, INT32_MAX, kUnreadable,
     SetWhole<&P::BankCredits>},
    {'Q', "Enter the number of loknars for this character [", "0-99", 2, 0, INT32_MAX,
     kUnreadableThat, SetByte<&P::Loknars>},
    {'R', "How many days since this character last played? [", "0-99", 2, 0, INT32_MAX,
     kUnreadableThat,
     [](P& p, std::int32_t v) { p.DaysSincePlayed = static_cast<std::int16_t>(v); }},
    {'T', "Enter the planet number this character is on [", "1-20", 2, 1, 20, kUnreadableThat,
     SetByte<&P::Planet>},
    {'U', "Enter last private message number read for this character : ", "", 8, 0, INT32_MAX,
     kUnreadable, SetWhole<&P::LastPrivateRead>},
    {'V', "Enter last public message number read for this character : ", "", 8, 0, INT32_MAX,
     kUnreadable, SetWhole<&P::LastPublicRead>},
};

// The field's value as typed, or the refusal said; nothing when there is nothing to write.
std::optional<std::int32_t> AskNumber(Context& c, const NumberField& f) {
  if (f.Bounds.empty()) {
    Prompt(c, {f.Prompt});
  } else {
    Prompt(c, {f.Prompt, f.Bounds, "] : "});
  }
  const std::string text = Answer(c, f.Width);
  const auto n = ReadNumber(text);
  if (!n) {
    if (!text.empty()) ErrorMessage(c.Line(), f.Unreadable);
    return std::nullopt;
  }
  if (f.Low == 0) return static_cast<std::int32_t>(std::clamp<long long>(*n, 0, f.High));
  if (*n < f.Low) return ErrorMessage(c.Line(), "That number is too small."), std::nullopt;
  if (*n > f.High) return ErrorMessage(c.Line(), "That number is too large."), std::nullopt;
  return static_cast<std::int32_t>(*n);
}

// Found when the program is compiled: a key without a row does not build.
constexpr const NumberField& NumberFieldOf(char key) {
  for (const NumberField& f : kNumberFields)
    if (f.Key == key) return f;
  throw "no such field";
}

template <char Key>
void EditNumber(Context& c) {
  static constexpr const NumberField& f = NumberFieldOf(Key);
  const std::optional<std::int32_t> value = AskNumber(c, f);
  if (!value) return;
  Apply(c, [&](PlayerRecord& p) {
    f.Set(p, *value);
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
  SayLines(c.Line(), 11,
           {first ? "Please enter the first name of this user, or ENTER for no change."
                  : "Please enter the last name of this user, or ENTER for no change."});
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
  SayLines(c.Line(), 11, {"Enter the new alias below, or ENTER for no change."});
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
    SayLines(c.Line(), 15, {std::string(1, k)});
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
    return SayLinesAndPause(c.Line(), 12, {"This character does not have a ship."});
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

void EditSex(Context& c) {
  const char sex = AskKey(c, {"Is this character male or female? [", "M/F", "] : "}, "MF", false);
  Apply(c, [&](P& p) {
    p.Sex = sex;
    return true;
  });
}

void EditRace(Context& c) {
  const char race =
      AskKey(c, {"Choose the race for this character [", "H/K/C/R/F/V", "] : "}, "HKCRFV", true);
  Apply(c, [&](P& p) {
    p.Race = race;
    return true;
  });
}

void EditScammed(Context& c) {
  SetFlag(c,
          {c.Shown.Current.Sex == 'M' ? "Has this player scammed on the Dabo Girls yet today? ["
                                      : "Has this player scammed on the Dabo Guys yet today? [",
           "Y/N", "] : "},
          &P::ScammedToday);
}

void EditBorg(Context& c) {
  SetFlag(c, {"Has this character defeated the Borg yet? [", "Y/N", "] : "}, &P::DefeatedBorg);
}

void EditExpert(Context& c) {
  SetFlag(c, {"Should this player be set to \"EXPERT\" mode? [", "Y/N", "] : "}, &P::ExpertMode);
}

void EditOnline(Context& c) {
  if (AskKey(c, {"Would you like to set this record to OFFLINE? [", "Y/N", "] : "}, "YN", true) ==
      'Y')
    Apply(c, [](P& p) {
      p.Online = 0;
      return true;
    });
}

void Jump(Context& c) {
  c.Line().MoveCursor(1, 21);
  WriteAlternating(c.Line(), 11, 15, {"Jump to which record number? : "});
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
    return SayLinesAndPause(
        c.Line(), 12,
        {by < 0 ? "YOU ARE AT THE FIRST RECORD ALREADY" : "YOU ARE AT THE LAST RECORD ALREADY"});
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
  SayLines(line, 14, {"WORKING..."});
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

void DrawExtraOptions(Context& c) {
  door::Door& line = c.Line();
  const PlayerRecord& p = c.Shown.Current;
  line.ClearScreen();
  SayRuns(line, {{14, "Extra Options For : "}, {15, Untrusted(line, p.Alias.View())}});
  line.WriteLine();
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
}

// The day's allowances left, each from its key.
struct CountField {
  std::string_view Prompt;
  std::size_t Width;
  I16 PlayerRecord::*Count;
};
constexpr CountField kCountFields[] = {
    {"Enter the number of street fights left today : ", 2, &P::StreetFightsLeft},
    {"Enter the number of player fights left today : ", 1, &P::PlayerFightsLeft},
    {"Enter the number of jumps left today : ", 2, &P::JumpsLeft},
};

template <std::size_t N>
MenuResult EditCount(Context& c) {
  if (RefusedWhileInUse(c)) return MenuResult::Stay;
  const CountField& f = kCountFields[N];
  door::Door& line = c.Line();
  line.MoveCursor(1, 11);
  SayRuns(line, {{11, f.Prompt}});
  const std::string text = Field(line, f.Width);
  const auto n = ReadNumber(text);
  if (!n) {
    if (!text.empty()) ErrorMessage(line, "Unable to interpret your request.  Please try again.");
    return MenuResult::Stay;
  }
  const auto v = static_cast<std::int16_t>(std::max<long long>(*n, 0));
  Apply(c, [&](PlayerRecord& r) {
    r.*f.Count = v;
    return true;
  });
  return c.Leave ? MenuResult::Close : MenuResult::Stay;
}

constexpr BasicMenuCommand<Context> kExtraCommands[] = {
    {'F', EditCount<0>},
    {'P', EditCount<1>},
    {'J', EditCount<2>},
    {'Q', [](Context&) { return MenuResult::Close; }},
};
constexpr MenuTable<Context> kExtraMenu{kExtraCommands, {}, {.Colour = 15}};

void ExtraOptions(Context& c) {
  RunMenuTable(c.Line(), c, kExtraMenu, [&c] { DrawExtraOptions(c); });
}

// After a command: a record that went away may have ended the editing.
template <void (*Command)(Context&)>
MenuResult Then(Context& c) {
  Command(c);
  return c.Leave ? MenuResult::Close : MenuResult::Stay;
}

// A field is changed only on a record no game has in use.
template <void (*Edit)(Context&)>
MenuResult Guarded(Context& c) {
  if (!RefusedWhileInUse(c)) Edit(c);
  return c.Leave ? MenuResult::Close : MenuResult::Stay;
}

template <char Key>
constexpr BasicMenuCommand<Context> kNumber{Key, Guarded<EditNumber<Key>>};

void Previous(Context& c) { Step(c, -1); }
void Next(Context& c) { Step(c, 1); }
void FirstName(Context& c) { EditName(c, true); }
void LastName(Context& c) { EditName(c, false); }
void HitPoints(Context& c) { EditHitPoints(c, false); }
void MaxHitPoints(Context& c) { EditHitPoints(c, true); }

constexpr BasicMenuCommand<Context> kRecordCommands[] = {
    {',', Then<Previous>},
    {'.', Then<Next>},
    {'1', Then<Jump>},
    {'2', Then<Delete>},
    {'3', Then<ExtraOptions>},
    {'4', [](Context&) { return MenuResult::Close; }},
    {'A', Guarded<FirstName>},
    {'B', Guarded<LastName>},
    {'C', Guarded<EditAlias>},
    {'D', Guarded<EditSex>},
    {'E', Guarded<HitPoints>},
    {'F', Guarded<MaxHitPoints>},
    kNumber<'G'>,
    kNumber<'H'>,
    kNumber<'I'>,
    kNumber<'J'>,
    kNumber<'K'>,
    kNumber<'L'>,
    kNumber<'M'>,
    kNumber<'N'>,
    kNumber<'O'>,
    kNumber<'P'>,
    kNumber<'Q'>,
    kNumber<'R'>,
    {'S', Guarded<EditRace>},
    kNumber<'T'>,
    kNumber<'U'>,
    kNumber<'V'>,
    {'W', Guarded<EditScammed>},
    {'X', Guarded<EditLodge>},
    {'Y', Guarded<EditStarship>},
    {'Z', Guarded<EditBorg>},
    {'!', Guarded<EditExpert>},
    {'$', Guarded<EditOnline>},
};
static_assert(AnswersExactly(kRecordCommands, "!$,.1234ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
constexpr MenuTable<Context> kRecordMenu{kRecordCommands, {}, {.Colour = 15}};

void NoRecords(door::Door& line) {
  line.ClearScreen();
  SayLinesAndPause(line, 12, {"THERE ARE NO USER RECORDS IN THE GAME YET!"});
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
    RunMenuTable(e.Line, c, kRecordMenu, [&c] {
      // As the file holds it now: a game node may have saved it meanwhile.
      RefreshShown(c.E.Files, c.Shown);
      DrawRecord(c);
    });
  } catch (const LockStop&) {
    FileTrouble(e.Line, "users.dat stayed locked by a running game node.");
  } catch (const FileError& x) {
    FileTrouble(e.Line, x.what());
  }
}

}  // namespace skarn::editor
