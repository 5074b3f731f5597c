// Boards of a league as the league tests set them up: a game directory and the mailer's folders
// under one root, their league files, and real binkd processes of the test's own on loopback
// (their own ports, no nodelist: every link is a node line).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/messages.h"
#include "tests/harness/harness.h"

namespace harness::league {

inline constexpr const char* kBinkd = "/usr/sbin/binkd";

struct Board {
  std::string Name;
  std::string Address;
  std::filesystem::path Root;
  std::filesystem::path Game() const { return Root / "game"; }
  std::filesystem::path Outbound() const { return Root / "outb"; }
  std::filesystem::path Inbound() const { return Root / "inb"; }
  std::filesystem::path BinkdConfig() const { return Root / "binkd.cfg"; }
};

// The letter in the message base of the game directory `game`, which holds that one alone;
// nothing when it holds none, more, or one that does not read.
inline std::optional<skarn::Message> OnlyLetter(const std::filesystem::path& game) {
  const skarn::GameDir dir(game);
  const auto files = skarn::ListMessageFiles(dir);
  if (files.size() != 1) return std::nullopt;
  return skarn::ReadMessage(dir, files, files.begin()->first);
}

// A [[member]] table: linked directly with `secretOrVia` as its secret, or reached via that hub.
std::string Member(const Board& b, const std::string& secretOrVia, bool via);
// league.toml of `me` in the league "Hub League" (key HL) with `members` after it.
std::string LeagueToml(const Board& me, bool hub, const std::string& members);

// skarnleague COMMAND on the board's game directory on the day and time `now`.
RunResult RunLeague(const Board& b, const std::string& command, const std::string& now);

// A port no one listens on now, for a mailer of the test's own on loopback.
int FreePort();

struct Link {
  const Board* To;
  int Port;
};

// binkd.cfg of `me` listening on `myPort`, with a node line (password "sesame") for each link;
// makes the mailer's folders.
std::string BinkdConfig(const Board& me, int myPort, const std::vector<Link>& links);

// A binkd of the test's own: started listening, stopped (SIGTERM; SIGHUP would only reload it)
// when the object goes.
class Mailer {
 public:
  explicit Mailer(const std::filesystem::path& config);
  ~Mailer();
  Mailer(const Mailer&) = delete;
  Mailer& operator=(const Mailer&) = delete;
  bool Listening() const { return listening_; }
  std::string Screen() const { return t_->Screen(); }

 private:
  std::unique_ptr<Terminal> t_;
  bool listening_ = false;
};

// One session of `from`'s binkd with `to`: it sends what waits for `to` and takes what waits
// there for it, then ends.
::testing::AssertionResult Poll(const Board& from, const Board& to);

}  // namespace harness::league
