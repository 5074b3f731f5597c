// The data tool's library: build a game directory from the readable sources in data/, dump a
// game directory back to sources, and check either. The game's tests use BuildGameDir to make a
// game directory from data/ in a temporary directory.
//
// Sources: catalogue/<file>.toml (one per record file), screens/<HH>-<word>.ans (one per section
// of RESOURCE.ANS, HH the section letter's code in hex), text/ (files copied as they are).
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace datatool {

// The shipped files of a game directory by name, as the game reads them.
struct GameContent {
  std::map<std::string, std::string> Files;
  std::set<std::string> Unreadable;  // present but not taken in (their faults are reported)
  // Records (1-based) whose source did not encode; reported once, not checked further.
  std::map<std::string, std::set<std::size_t>> FaultyRecords;
  std::map<char, std::string> SectionFiles;  // source file of each screen section, from sources
};

struct ToolResult {
  std::vector<std::string> Faults;  // what is wrong, one clear message each
  std::vector<std::string> Notes;   // what was done or changed on the way
  [[nodiscard]] bool Ok() const { return Faults.empty(); }
};

struct LoadedContent {
  GameContent Content;
  ToolResult Result;
};

// Reads the sources; texts that do not fit, unknown keys and bad values are faults.
[[nodiscard]] LoadedContent LoadSources(const std::filesystem::path& sources);
// Reads the shipped files of a game directory (records, RESOURCE.ANS, text files), leaving out
// what the game writes as it runs (players, logs, mail, settings, bulletins).
[[nodiscard]] LoadedContent LoadGameDir(const std::filesystem::path& gameDir);

// Everything the game needs of its shipped files. fromSources names the source files in
// messages instead of the game directory's.
[[nodiscard]] std::vector<std::string> CheckContent(const GameContent& content, bool fromSources);

// What the game's own readers find damaged in the files a game writes as it runs (sysop.cfg,
// users.dat, misc.dat); missing ones are not faults, the game makes them.
[[nodiscard]] std::vector<std::string> CheckRuntimeFiles(const std::filesystem::path& gameDir);

// skarndata build: refuses (writing nothing) when the sources have faults.
[[nodiscard]] ToolResult BuildGameDir(const std::filesystem::path& sources,
                                      const std::filesystem::path& gameDir);
// skarndata dump.
[[nodiscard]] ToolResult DumpGameDir(const std::filesystem::path& gameDir,
                                     const std::filesystem::path& sources);
// skarndata check: DIR is a sources directory when it holds catalogue/ or screens/, else a game
// directory.
[[nodiscard]] ToolResult CheckDir(const std::filesystem::path& dir);

}  // namespace datatool
