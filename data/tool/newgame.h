// A game directory's life as the sysop sees it: where the shipped sources are, a new game made in
// one command (skarndata new) and a played one started over (skarndata reset).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/gamefiles.h"
#include "common/hidden_keys.h"
#include "data/tool/datatool.h"

namespace datatool {

// The readable sources to build from when the sysop names none: $SKARNOTH_DATA, share/skarnoth
// beside the installed programs (../share/skarnoth from the program's folder), the data folder
// of the prefix it was built for, and the source tree of an uninstalled build. The first that
// holds catalogue/ counts.
[[nodiscard]] std::optional<std::filesystem::path> FindSources();

// zyr.ctl for a new game: every keyword with its meaning, in comment lines (";"), the hidden key
// sequences' letters as given.
[[nodiscard]] std::string CommentedControlFile(const skarn::HiddenKeys& keys);
// Writes that file with letters drawn at random when the game directory has no zyr.ctl; a
// sysop's own is never touched. True when written.
bool WriteControlFileIfMissing(skarn::GameDir& dir);

// skarndata new: refuses a folder that holds a game already; otherwise builds the shipped files,
// the commented zyr.ctl and sysop.cfg with the defaults. The notes end with what to put into
// the BBS's door set-up; `program` is the game's path for its command line.
[[nodiscard]] ToolResult NewGame(const std::filesystem::path& sources,
                                 const std::filesystem::path& gameDir,
                                 const std::filesystem::path& program);

// What skarndata reset would do in a game directory.
struct ResetPlan {
  std::vector<std::string> Goes;     // the played game's files: players, news, mail, logs, ...
  std::vector<std::string> Stays;    // the settings, the catalogues, screens and texts
  std::vector<std::string> Notes;    // what it leaves alone and why (a bulletin outside)
  std::vector<std::string> Refusal;  // why it cannot run now (a node plays); empty when it can
};
[[nodiscard]] ResetPlan PlanReset(const std::filesystem::path& gameDir);

// skarndata reset: when `confirm` agrees to the plan, every file that goes is first copied into a
// new folder reset-YYYYMMDD-HHMMSS in the game directory, then deleted; a copy that fails
// deletes nothing. Refused while a node plays.
[[nodiscard]] ToolResult ResetGame(const std::filesystem::path& gameDir,
                                   const std::function<bool(const ResetPlan&)>& confirm,
                                   const skarn::DateTime& now);

}  // namespace datatool
