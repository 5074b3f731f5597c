// The bar's restroom and its Net-Wall (bathroom.dat), the wall every node writes on.
#include <cstring>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/records.h"
#include "game/city/bar.h"
#include "game/core/menu.h"

namespace skarn {
namespace {

// The record holds two digits' worth of Loknars.
constexpr int kMostLoknars = 99;
constexpr std::size_t kWallLineLength = 78;
constexpr int kWallPage = 20;

void GiveHiddenLoknars(PlayerRecord& p) {
  p.Loknars = static_cast<std::uint8_t>(std::min(kMostLoknars, p.Loknars + 2));
}

// One hidden letter moves the state; the fourth in state 3 pays. Any other key is no part of it.
void FollowHidden(const char (&hidden)[4], int key, int& state, PlayerRecord& p) {
  if (key == hidden[0]) {
    state = state == 0 ? 1 : 0;
  } else if (key == hidden[1]) {
    state = state == 1 ? 2 : 0;
  } else if (key == hidden[2]) {
    state = state == 2 ? 3 : 0;
  } else if (key == hidden[3]) {
    if (state == 3) GiveHiddenLoknars(p);
    state = 0;
  }
}

char ReadRestroomKey(door::Door& line, const char (&hidden)[4], int& state, PlayerRecord& p) {
  for (;;) {
    int key = line.ReadKey();
    if (key >= 'a' && key <= 'z') key = key - 'a' + 'A';
    switch (key) {
      case '?':
      case 'Q':
      case 'R':
      case 'U':
      case 'W':
        return static_cast<char>(key);
      default:
        FollowHidden(hidden, key, state, p);
    }
  }
}

// The wall's whole records in file order; nothing when it is missing. A cut-off last record is
// left out, and control characters of a damaged one are shown as spaces so that no line can
// move the cursor or change colours on another caller's screen.
std::optional<std::vector<std::string>> WallLines(const GameDir& files) {
  const std::optional<Bytes> bytes = files.ReadFile(NetWallFileName);
  if (!bytes) return std::nullopt;
  std::vector<std::string> lines;
  for (const NetWallRecord& r : ReadRecords<NetWallRecord>(std::span<const char>(*bytes)).Records) {
    std::string text = r.Text.Str();
    for (char& c : text) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 32 || u == 127) c = ' ';
    }
    lines.push_back(std::move(text));
  }
  return lines;
}

}  // namespace

void RestroomMenu(Session& s) {
  door::Door& line = s.Line;
  int state = 0;  // progress through the hidden sequence; survives redraws
  for (;;) {
    CheckIncomingPage(s);
    line.ClearScreen();
    ShowScreen(line, s.Files, 'i');
    SetColor(line, 15);
    line.Write("Your Command : ");
    SetColor(line, 11);
    const char key = ReadRestroomKey(line, s.Hidden.Restroom, state, s.CurrentPlayer);
    line.WriteLine(std::string(1, key));
    BlankLines(line, 1);
    switch (key) {
      case 'Q':
        return;
      case 'W':
        WriteNetWall(s);
        break;
      case 'R':
        ReadNetWall(s);
        break;
      case 'U':
        SayLines(line, 14, {"AAAAaaaaaaaahhhhhhhhhh!!!!!!!"});
        BlankLines(line, 1);
        Pause(line);
        break;
      default:
        break;
    }
  }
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
  s.Files.WithExclusive(NetWallFileName, [&](LockedFile& f) {
    // A cut-off record left by a damaged write is overwritten, so every line after it still
    // starts on a record boundary.
    const std::uint64_t end = f.Size() - f.Size() % sizeof(NetWallRecord);
    f.WriteAt(end, std::string_view(bytes.data(), bytes.size()));
  });
}

void ReadNetWall(Session& s) {
  door::Door& line = s.Line;
  line.ClearScreen();
  std::optional<std::vector<std::string>> lines = WallLines(s.Files);
  if (!lines || lines->empty()) {
    SayLines(line, 12, {"The Net-Wall is currently empty."});
    BlankLines(line, 1);
    Pause(line);
    return;
  }
  std::size_t next = 0;
  int onPage = 0;
  while (lines && next < lines->size()) {
    SayLines(line, 9 + s.R(7), {(*lines)[next]});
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
