#include <cstring>
#include <functional>

#include "common/console.h"
#include "common/errors.h"
#include "common/menu.h"
#include "common/records.h"
#include "common/settings.h"
#include "editor/editor.h"

namespace skarn::editor {
namespace {

constexpr std::size_t kSize = sizeof(SettingsRecord);

void DrawPreferences(door::Door& line, const SettingsRecord& s) {
  line.ClearScreen();
  SayOnBackground(line, 15, 1, " ZYR PREFERENCE EDITOR ");
  line.WriteLine();
  line.WriteLine();
  const struct {
    const char* Key;
    const char* Label;
    std::string Value;
  } rows[] = {
      {"F", "Street Fights Allowed Per Day    ", std::to_string(s.StreetFightsPerDay)},
      {"P", "Player Fights Allowed Per Day    ", std::to_string(s.PlayerFightsPerDay)},
      {"J", "Hyperspace Jumps Allowed Per Day ", std::to_string(s.JumpsPerDay)},
      {"A", "ASCII Scores Bulletin            ", s.AsciiBulletinPath.Str()},
      {"C", "Color ANSI Scores Bulletin       ", s.AnsiBulletinPath.Str()},
      {"D", "Days Until Delete Inactive Player", std::to_string(s.DaysUntilDelete)},
  };
  for (const auto& r : rows) {
    Label(line, r.Key, r.Label);
    AtColumn(line, 41);
    SayLines(line, 11, {Untrusted(line, r.Value)});
  }
  line.WriteLine();
  Label(line, "Q", "Quit Preference Editor", false);
  line.MoveCursor(1, 13);
  WriteAlternating(line, 11, 15, {"Your Command? [", "F/P/J/A/C/D/Q", "] : "});
}

// A daily allowance or the days: a number of 1 or more, at most what the field's width holds.
void EditNumber(door::Door& line, std::string_view prompt, std::size_t width,
                const std::function<void(int)>& set) {
  line.WriteLine();
  SayRuns(line, {{10, prompt}});
  const std::string text = Field(line, width);
  const auto n = ReadNumber(text);
  if (n && *n >= 1) return set(static_cast<int>(*n));
  if (!text.empty()) ErrorMessage(line, "Error.  No change made.");
}

void EditPath(door::Door& line, std::string_view what, std::string_view example, Str255& path) {
  line.WriteLine();
  line.WriteLine();
  SayLines(line, 14, {what});
  SayLines(line, 11, {example});
  const std::string answer = UpperCase(Field(line, 40));
  if (!answer.empty()) path.Set(answer);
}

// Under the settings lock: the file as it is now, with only the settings the sysop changed
// put in; the reserved field and anything else stored stay as they are.
void Save(GameDir& dir, const SettingsRecord& before, const SettingsRecord& after) {
  dir.Update(SettingsFileName, [&](const std::optional<Bytes>& old) -> std::optional<Bytes> {
    SettingsRecord s = after;
    std::string tail;
    if (old && old->size() >= kSize) {
      std::memcpy(&s, old->data(), kSize);
      tail = old->substr(kSize);
      if (after.StreetFightsPerDay != before.StreetFightsPerDay)
        s.StreetFightsPerDay = after.StreetFightsPerDay;
      if (after.PlayerFightsPerDay != before.PlayerFightsPerDay)
        s.PlayerFightsPerDay = after.PlayerFightsPerDay;
      if (after.JumpsPerDay != before.JumpsPerDay) s.JumpsPerDay = after.JumpsPerDay;
      if (!(after.AnsiBulletinPath == before.AnsiBulletinPath))
        s.AnsiBulletinPath = after.AnsiBulletinPath;
      if (!(after.AsciiBulletinPath == before.AsciiBulletinPath))
        s.AsciiBulletinPath = after.AsciiBulletinPath;
      if (after.DaysUntilDelete != before.DaysUntilDelete)
        s.DaysUntilDelete = after.DaysUntilDelete;
    }
    const auto bytes = ToBytes(s);
    return std::string(bytes.data(), bytes.size()) + tail;
  });
}

// The settings as the sysop has changed them so far, saved only when the menu is left.
struct PreferenceScreen {
  door::Door& Line;
  SettingsRecord Settings;
};

// The numbers among the settings, each edited from its key.
struct NumberSetting {
  std::string_view Prompt;
  std::size_t Width;
  void (*Set)(SettingsRecord&, int);
};
constexpr NumberSetting kNumbers[] = {
    {"Please enter the number of fights per day : ", 2,
     [](SettingsRecord& s, int v) { s.StreetFightsPerDay = static_cast<std::uint8_t>(v); }},
    {"Please enter the number of player fights per day : ", 2,
     [](SettingsRecord& s, int v) { s.PlayerFightsPerDay = static_cast<std::uint8_t>(v); }},
    {"Please enter the number of hyperspace jumps per day : ", 2,
     [](SettingsRecord& s, int v) { s.JumpsPerDay = static_cast<std::uint8_t>(v); }},
    {"Please enter the number of days until inactive players are deleted : ", 3,
     [](SettingsRecord& s, int v) { s.DaysUntilDelete = static_cast<std::int16_t>(v); }},
};

template <std::size_t N>
void EditSetting(PreferenceScreen& p) {
  const NumberSetting& n = kNumbers[N];
  EditNumber(p.Line, n.Prompt, n.Width, [&](int v) { n.Set(p.Settings, v); });
}

constexpr BasicMenuCommand<PreferenceScreen> kCommands[] = {
    {'F', EditSetting<0>},
    {'P', EditSetting<1>},
    {'J', EditSetting<2>},
    {'A',
     [](PreferenceScreen& p) {
       EditPath(p.Line, "Enter the FULL PATH AND FILE NAME of the ASCII scores bulletin.",
                "Example -->  C:\\WILDCAT\\BULL\\BULL10.BBS", p.Settings.AsciiBulletinPath);
     }},
    {'C',
     [](PreferenceScreen& p) {
       EditPath(p.Line, "Enter the FULL PATH AND FILE NAME of the color ANSI scores bulletin.",
                "Example -->  C:\\WILDCAT\\BULL\\BULL10.SCR", p.Settings.AnsiBulletinPath);
     }},
    {'D', EditSetting<3>},
    {'Q', [](PreferenceScreen&) { return MenuResult::Close; }},
};
constexpr MenuTable<PreferenceScreen> kMenu{kCommands};

}  // namespace

void PreferenceEditor(Editor& e) {
  door::Door& line = e.Line;
  try {
    const SettingsLoad load = LoadSettings(e.Files);
    if (!load.Message.empty()) {
      line.ClearScreen();
      ErrorMessage(line, load.Message);
    }
    const SettingsRecord before = load.Settings;
    PreferenceScreen p{line, before};
    RunMenuTable(line, p, kMenu, [&p] { DrawPreferences(p.Line, p.Settings); });
    const SettingsRecord& s = p.Settings;
    line.WriteLine();
    WriteAlternating(line, 12, 15, {"Save changes? [", "Y/N", "] : "});
    if (ReadKeyOf(line, "YN") == 'Y') Save(e.Files, before, s);
  } catch (const LockStop&) {
    FileTrouble(line, "sysop.cfg stayed locked by a running game node.");
  } catch (const FileError& x) {
    FileTrouble(line, x.what());
  }
}

}  // namespace skarn::editor
