// The league at the size of a big one: a night's import of 100 boards' packets of 100 players
// each into one game, the standings of all of them, and the size of a packet of 100 players.
// Each game directory is made in a temporary folder and removed afterwards.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/gamefiles.h"
#include "league/league.h"
#include "league/mailer.h"
#include "league/packet.h"

namespace {

using namespace skarn;
using namespace skarn::league;
namespace fs = std::filesystem;

constexpr int kBoards = 100;
constexpr int kPlayers = 100;

class BenchDir {
 public:
  BenchDir() {
    std::string name = (fs::temp_directory_path() / "skarn-league-XXXXXX").string();
    if (!::mkdtemp(name.data())) throw std::runtime_error("mkdtemp");
    path_ = name;
    fs::create_directories(path_ / "game");
  }
  ~BenchDir() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

FtnAddress BoardAddress(int i) { return {99, 1, i + 1}; }
std::string Secret(int i) { return "secret of member number " + std::to_string(i); }

LeagueConfig HubConfig(const fs::path& root) {
  LeagueConfig c;
  c.LeagueKey = "BIG";
  c.BoardName = "Here";
  c.BoardAddress = {99, 2, 1};
  c.Outbound = root / "outb";
  c.OutboundZone = 99;
  c.Inbound = root / "inb";
  c.Refused = root / "refused";
  for (int i = 0; i < kBoards; ++i)
    c.Members.push_back({"Board " + std::to_string(i), BoardAddress(i), Secret(i), std::nullopt});
  return c;
}

Packet BoardPacket(int i, const LeagueConfig& c) {
  Packet p;
  p.LeagueKey = c.LeagueKey;
  p.Origin = p.Sender = BoardAddress(i);
  p.To = c.BoardAddress;
  p.Written = {2027, 1, 5};
  p.Sequence = 20823001;
  p.BoardName = "Board " + std::to_string(i);
  for (int n = 0; n < kPlayers; ++n)
    p.Players.push_back({"Player" + std::to_string(n), "HKCRFV"[n % 6], 1 + n % 21, n, n / 2,
                         n * 1000 + i, std::nullopt});
  p.News = {{{2027, 1, 5}, "Player1 of " + p.BoardName + " reaches level 21!"}};
  return p;
}

void BM_ImportANightOf100BoardsOf100Players(benchmark::State& state) {
  BenchDir dir;
  const LeagueConfig c = HubConfig(dir.Path());
  std::vector<std::string> packets;
  for (int i = 0; i < kBoards; ++i) packets.push_back(EncodePacket(BoardPacket(i, c), Secret(i)));
  GameDir game(dir.Path() / "game");
  for (auto _ : state) {
    state.PauseTiming();
    game.DeleteFile(StateFileName);
    fs::create_directories(c.Inbound);
    for (int i = 0; i < kBoards; ++i)
      game.ReplaceFileAt(
          c.Inbound / PacketFileName(BoardAddress(i), BoardAddress(i), c.BoardAddress, 1),
          packets[i], Durability::Derived);
    state.ResumeTiming();
    const RunReport r = Import(game, c, MakeDateTime(2027, 1, 5, 23, 30));
    if (!r.Errors.empty() || r.Lines.size() != kBoards) state.SkipWithError("the import failed");
  }
}
BENCHMARK(BM_ImportANightOf100BoardsOf100Players)->Unit(benchmark::kMillisecond);

void BM_StandingsOf100BoardsOf100Players(benchmark::State& state) {
  BenchDir dir;
  const LeagueConfig c = HubConfig(dir.Path());
  GameDir game(dir.Path() / "game");
  LeagueState st;
  for (int i = 0; i < kBoards; ++i) ApplyPacket(BoardPacket(i, c), c, st, {2027, 1, 5});
  game.ReplaceFile(StateFileName, FormatState(st));
  for (auto _ : state) {
    const LeagueState loaded = LoadState(game);
    const auto rows = LeagueStandings(game, c, loaded, {2027, 1, 5});
    if (rows.size() != static_cast<std::size_t>(kBoards * kPlayers)) state.SkipWithError("rows");
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_StandingsOf100BoardsOf100Players)->Unit(benchmark::kMillisecond);

void BM_PacketOf100Players(benchmark::State& state) {
  BenchDir dir;
  const LeagueConfig c = HubConfig(dir.Path());
  const Packet p = BoardPacket(0, c);
  std::size_t size = 0;
  for (auto _ : state) {
    const std::string bytes = EncodePacket(p, Secret(0));
    const DecodedPacket d = DecodePacket(bytes, [&](const FtnAddress&) { return Secret(0); });
    size = bytes.size();
    benchmark::DoNotOptimize(d.Value);
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_PacketOf100Players)->Unit(benchmark::kMicrosecond);

}  // namespace
