// The conversion itself, under the users-file lock, with the older file kept as users.dat.285.
#include "upgrade/convert.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>

namespace skarn::upgrade {

GameDirOptions ToolFileOptions() {
  GameDirOptions options;
  options.LockWait = std::chrono::milliseconds(500);
  return options;
}

namespace {

Bytes UpgradeAll(std::string_view old, int& records) {
  const std::size_t count = old.size() / OldRecordSize;
  Bytes out;
  out.reserve(count * sizeof(PlayerRecord));
  for (std::size_t i = 0; i < count; ++i) {
    OldPlayerRecord record;
    std::memcpy(&record, old.data() + i * OldRecordSize, OldRecordSize);
    const PlayerRecord now = UpgradeRecord(record);
    out.append(reinterpret_cast<const char*>(&now), sizeof now);
  }
  records = static_cast<int>(count);
  return out;
}

std::string Unchanged() { return " users.dat was not changed."; }

// Which step the conversion is at, so that a failure can say truly whether users.dat changed.
struct Progress {
  bool ReplacingUsers = false;
  bool UsersRenamed = false;
};

}  // namespace

Conversion ConvertUsersFile(const std::filesystem::path& gameDir, const ConvertOptions& options) {
  Conversion result;
  std::error_code ec;
  const std::string where = std::filesystem::absolute(gameDir, ec).lexically_normal().string();
  if (!std::filesystem::is_directory(gameDir, ec)) {
    result.Message = "There is no game directory " + where + ".";
    return result;
  }
  Progress progress;
  GameDirOptions files = options.Files;
  files.OnReplaceStep = [&progress, hook = options.Files.OnReplaceStep](ReplaceStep step) {
    if (hook) hook(step);
    if (progress.ReplacingUsers && step == ReplaceStep::Renamed) progress.UsersRenamed = true;
  };
  GameDir dir(gameDir, files);
  try {
    // A backup left by a run that stopped before its rename is read now: locks never nest.
    const std::optional<Bytes> backup = dir.ReadFile(BackupFileName);
    dir.WithExclusive(UsersFileName, [&](LockedFile& users) {
      if (!users.Exists()) {
        result.Message = "There is no users.dat in " + where + "; nothing to convert.";
        return;
      }
      // An older file has no Online flag to read, so the nodes' slot holds are what tell.
      for (int slot = 1; slot <= PageSlotCount; ++slot) {
        if (const std::optional<int> node = dir.PresenceNode(slot)) {
          result.Message = "A game is running on node " + std::to_string(*node) +
                           "; convert users.dat while no node plays." + Unchanged();
          return;
        }
      }
      const Bytes old = users.ReadAll();
      // The switch decides only what the file cannot tell: a current file is never converted.
      UsersFormat format = JudgeUsersFile(old);
      if (format == UsersFormat::Unknown && options.ForceOld) format = UsersFormat::Older;
      if (format == UsersFormat::Current) {
        result.Message = "users.dat is already in the current 289-byte format (" +
                         std::to_string(old.size() / sizeof(PlayerRecord)) + " records)." +
                         Unchanged();
        return;
      }
      if (format == UsersFormat::Unknown) {
        result.Message = "users.dat (" + std::to_string(old.size()) +
                         " bytes) could be either format and its records do not tell which." +
                         Unchanged() + " Run skarnconv --force-old if it is the older format.";
        return;
      }
      const std::vector<std::string> present = dir.ListFiles();
      if (std::find(present.begin(), present.end(), BackupFileName) != present.end()) {
        if (backup != old) {
          result.Message = std::string(BackupFileName) +
                           " already exists and is not a copy of users.dat; move it away "
                           "first." +
                           Unchanged();
          return;
        }
      } else {
        users.ReplaceGuarded(BackupFileName, old);
      }
      const Bytes now = UpgradeAll(old, result.Records);
      result.DroppedBytes = old.size() % OldRecordSize;
      progress.ReplacingUsers = true;
      users.Replace(now);
      result.Converted = true;
    });
  } catch (const LockStop&) {
    result.Message = "users.dat is in use (its lock is held by a running game or another tool)." +
                     Unchanged() + " Stop every node and try again.";
    return result;
  } catch (const FileError& e) {
    result.Converted = false;
    result.Message = "Cannot convert users.dat: " + std::string(e.what()) + ".";
    result.Message += progress.UsersRenamed
                          ? " The new users.dat is in place but may not be on disk yet; the older "
                            "file is kept as " +
                                std::string(BackupFileName) + "."
                          : Unchanged();
    return result;
  }
  if (result.Converted) {
    result.Message = "Converted " + std::to_string(result.Records) +
                     (result.Records == 1 ? " record" : " records") +
                     " of users.dat to the current 289-byte format; the older file is "
                     "kept as " +
                     std::string(BackupFileName) + ".";
    if (result.DroppedBytes > 0) {
      result.Message += "\nDropped " + std::to_string(result.DroppedBytes) +
                        " bytes after the last whole 285-byte record.";
    }
  }
  return result;
}

}  // namespace skarn::upgrade
