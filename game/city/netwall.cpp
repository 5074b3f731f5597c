// The bar's restroom and its Net-Wall (bathroom.dat), the wall every node writes on.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/records.h"
#include "game/city/bar.h"
#include "game/core/damage.h"
#include "game/core/menu.h"

namespace skarn {
namespace {

// The record holds two digits' worth of Loknars.
constexpr int kMostLoknars = 99;
constexpr std::size_t kWallLineLength = 78;
constexpr int kWallPage = 20;

void GiveHiddenLoknars(Session& s) {
  PlayerRecord& p = s.CurrentPlayer;
  p.Loknars = static_cast<std::uint8_t>(std::min(kMostLoknars, p.Loknars + 2));
}

void Urinal(Session& s) { SayLinesAndPause(s.Line, 14, {"AAAAaaaaaaaahhhhhhhhhh!!!!!!!"}); }

constexpr MenuCommand kRestroomCommands[] = {
    {'?'}, {'Q', Leave}, {'R', ReadNetWall}, {'U', Urinal}, {'W', WriteNetWall},
};
static_assert(AnswersExactly(kRestroomCommands, kRestroomKeys));

// The wall's whole records in file order; nothing when it is missing. A cut-off last record is
// left out. Lines are shown through Untrusted, so that none can move the cursor or change
// colours on another caller's screen.
std::optional<std::vector<std::string>> WallLines(const GameDir& files) {
  const std::optional<Bytes> bytes = files.ReadFile(NetWallFileName);
  if (!bytes) return std::nullopt;
  std::vector<std::string> lines;
  for (const NetWallRecord& r : ReadRecords<NetWallRecord>(std::span<const char>(*bytes)).Records) {
    lines.push_back(r.Text.Str());
  }
  return lines;
}

}  // namespace

void RestroomMenu(Session& s) {
  RunMenu(s, {.Section = 'i',
              .BlankLinesAfterEcho = 1,
              .Commands = kRestroomCommands,
              .Hidden = {s.Hidden.Restroom, GiveHiddenLoknars}});
}

void WriteNetWall(Session& s) {
  door::Door& line = s.Line;
  SayLines(line, 11, {"What do you want to write on the Net-Wall?"});
  std::string text = line.ReadField(kWallLineLength, true);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.empty()) return;
  NetWallRecord record;
  std::memset(&record, 0, sizeof record);
  record.Text.Set(text);
  const auto bytes = ToBytes(record);
  std::string damage;
  s.Files.WithExclusive(NetWallFileName, [&](LockedFile& f) {
    // A cut-off record left by a damaged write is overwritten, so every line after it still
    // starts on a record boundary; the wall is kept aside as it was first.
    const std::uint64_t cut = f.Size() % sizeof(NetWallRecord);
    if (cut != 0) {
      damage = std::string(NetWallFileName) + " is damaged (" + std::to_string(cut) +
               " bytes of a cut-off line at its end): kept as it was in " +
               f.KeepAside(s.Clk.Now());
    }
    f.WriteAt(f.Size() - cut, std::string_view(bytes.data(), bytes.size()));
  });
  ReportDamage(s, damage);
}

void ReadNetWall(Session& s) {
  door::Door& line = s.Line;
  line.ClearScreen();
  std::optional<std::vector<std::string>> lines = WallLines(s.Files);
  if (!lines || lines->empty()) {
    SayLinesAndPause(line, 12, {"The Net-Wall is currently empty."});
    return;
  }
  std::size_t next = 0;
  int onPage = 0;
  while (lines && next < lines->size()) {
    SayLines(line, 9 + s.R(7), {Untrusted(line, (*lines)[next])});
    ++next;
    if (++onPage < kWallPage) continue;
    onPage = 0;
    BlankLines(line, 1);
    Pause(line);
    // Read again after the pause: other nodes may have written meanwhile.
    lines = WallLines(s.Files);
    BlankLines(line, 1);
  }
  BlankLines(line, 1);
  Pause(line);
}

}  // namespace skarn
