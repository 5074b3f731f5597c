// skarnconv's work: users.dat of the older 285-byte record rewritten in today's 289-byte record,
// once, while no node plays. The older file is kept beside it as users.dat.285.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "common/gamefiles.h"
#include "common/records.h"
#include "upgrade/old_record.h"

namespace skarn::upgrade {

inline constexpr std::string_view BackupFileName = "users.dat.285";

// Today's record for an older one: bytes 0..283 as they were, WonGame moved to 285, PageCode,
// ExpertMode, Online and Busy zero.
[[nodiscard]] PlayerRecord UpgradeRecord(const OldPlayerRecord& old);

enum class UsersFormat { Older, Current, Unknown };
// What a users file holds, from its size and, where the size leaves it open (a multiple of both
// record sizes, or a cut-off end), from which reading gives sensible records.
[[nodiscard]] UsersFormat JudgeUsersFile(std::string_view bytes);

struct ConvertOptions {
  bool ForceOld = false;  // read the file as the older format whatever it looks like
  GameDirOptions Files;   // tests set the hooks and a short lock wait here
};

struct Conversion {
  bool Converted = false;
  int Records = 0;                 // records written
  std::uint64_t DroppedBytes = 0;  // bytes after the last whole older record
  std::string Message;             // what the sysop is told, success or not
};

// The lock wait of the tool: a node's save holds users.dat for a moment; a longer hold means a
// node or another tool is at work.
GameDirOptions ToolFileOptions();

// Converts users.dat of `gameDir`. Every refusal and failure leaves users.dat as it was.
[[nodiscard]] Conversion ConvertUsersFile(const std::filesystem::path& gameDir,
                                          const ConvertOptions& options);

// The command line: [--force-old] [GAMEDIR] or --help. Returns the exit code.
int RunUpgradeTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
                   const GameDirOptions& files = ToolFileOptions());

}  // namespace skarn::upgrade
