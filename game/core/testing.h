// For the city's unit tests: a session whose caller sits at the other end of a socket pair, in a
// temporary game directory, with scripted rolls; and a small screen that reads what was sent.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/gamefiles.h"
#include "common/random.h"
#include "common/records.h"
#include "door/door.h"
#include "game/core/session.h"

namespace skarn::testing {

// 80 x 25 cells fed with the door's output: text, CR, LF, backspace, cursor moves and screen
// clears; colours are dropped. Enough to read a value at its row and column.
class MiniScreen {
 public:
  explicit MiniScreen(std::string_view bytes) {
    Clear();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        std::size_t j = i + 2;
        while (j < bytes.size() && !(bytes[j] >= '@' && bytes[j] <= '~')) ++j;
        if (j >= bytes.size()) break;
        Csi(std::string(bytes.substr(i + 2, j - i - 2)), bytes[j]);
        i = j;
      } else if (c == '\r') {
        col_ = 1;
      } else if (c == '\n') {
        LineFeed();
      } else if (c == '\b') {
        if (col_ > 1) --col_;
      } else {
        if (col_ > 80) {
          col_ = 1;
          LineFeed();
        }
        rows_[row_ - 1][col_ - 1] = c;
        ++col_;
      }
    }
  }
  // `len` characters from (column, row), 1-based.
  std::string At(int column, int row, std::size_t len) const {
    return rows_[row - 1].substr(column - 1, len);
  }
  // The row with its trailing blanks cut.
  std::string Row(int row) const {
    std::string r = rows_[row - 1];
    r.erase(r.find_last_not_of(' ') + 1);
    return r;
  }

 private:
  void Clear() { rows_.assign(25, std::string(80, ' ')); }
  void LineFeed() {
    if (row_ < 25) {
      ++row_;
    } else {
      rows_.erase(rows_.begin());
      rows_.push_back(std::string(80, ' '));
    }
  }
  void Csi(const std::string& params, char final) {
    const int n = params.empty() ? 1 : std::atoi(params.c_str());
    if (final == 'J' && params == "2") {
      Clear();
    } else if (final == 'H') {
      const auto semi = params.find(';');
      row_ = params.empty() ? 1 : std::atoi(params.substr(0, semi).c_str());
      col_ = semi == std::string::npos ? 1 : std::atoi(params.substr(semi + 1).c_str());
    } else if (final == 'D') {
      col_ = std::max(1, col_ - n);
    } else if (final == 'K') {
      for (int c = col_; c <= 80; ++c) rows_[row_ - 1][c - 1] = ' ';
    }
  }

  std::vector<std::string> rows_;
  int row_ = 1;
  int col_ = 1;
};

// What the caller saw, without the escape sequences: the lines as sent.
inline std::string PlainText(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::size_t j = i + 2;
      while (j < bytes.size() && !(bytes[j] >= '@' && bytes[j] <= '~')) ++j;
      i = j;
    } else if (bytes[i] != '\r') {
      out.push_back(bytes[i]);
    }
  }
  return out;
}

// A player of the given race and level with ordinary stats, unarmed and unarmoured.
inline PlayerRecord TestPlayer(char race = 'H', int level = 1) {
  PlayerRecord p;
  std::memset(&p, 0, sizeof p);
  p.FirstName.Set("Ann");
  p.LastName.Set("Lee");
  p.Alias.Set("Annie");
  p.Race = race;
  p.Sex = 'F';
  p.Level = static_cast<std::uint8_t>(level);
  p.Strength = p.Dexterity = p.Agility = p.Vitality = p.Charisma = p.Intelligence = 15;
  p.HitPoints = p.MaxHitPoints = 50;
  p.Credits = 100;
  p.StreetFightsLeft = 15;
  p.Planet = 1;
  SetNoWeapon(p.Weapon);
  SetNoArmor(p.Armor);
  return p;
}

// A session over a socket pair in a fresh game directory. Play() types the keys, drops the line
// after the last one (so a location that asks for more ends with SessionEnded instead of
// waiting), and runs the location.
class CityWorld {
 public:
  CityWorld() {
    std::signal(SIGPIPE, SIG_IGN);  // the line is dropped on purpose; writes then just fail
    std::string pattern = (std::filesystem::temp_directory_path() / "skarn-city-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    root_ = pattern;
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) throw std::runtime_error("socketpair");
    caller_ = sv[0];
    doorFd_ = sv[1];
    door::DoorOptions o;
    o.InFd = o.OutFd = doorFd_;
    line_ = std::make_unique<door::Door>(o, door::Caller{"Ann", "Lee", "BBS", "Sys", true, 1});
    files_ = std::make_unique<GameDir>(root_);
    session_ = std::make_unique<Session>(*line_, *files_, rng_, clock_);
    session_->CurrentPlayer = TestPlayer();
    session_->CurrentPlanet.MonsterTier = 1;
    session_->CurrentPlanet.Number = 1;
    reader_ = std::thread([this] {
      char buf[4096];
      for (;;) {
        const ssize_t n = ::read(caller_, buf, sizeof buf);
        if (n <= 0) break;
        output_.append(buf, static_cast<std::size_t>(n));
      }
    });
  }
  ~CityWorld() {
    Finish();
    session_.reset();
    line_.reset();
    ::close(doorFd_);
    ::close(caller_);
    std::filesystem::remove_all(root_);
  }
  CityWorld(const CityWorld&) = delete;
  CityWorld& operator=(const CityWorld&) = delete;

  Session& S() { return *session_; }
  PlayerRecord& Player() { return session_->CurrentPlayer; }
  GameDir& Files() { return *files_; }
  const std::filesystem::path& Root() const { return root_; }
  void Rolls(std::vector<int> values) { rng_ = ScriptedRandom(std::move(values)); }
  bool RolledAll() const { return rng_.Exhausted(); }

  // True when the location came back by itself, false when it was still asking when the keys
  // ran out.
  bool Play(std::string_view keys, const std::function<void(Session&)>& location) {
    EXPECT_FALSE(played_) << "one Play per world";
    played_ = true;
    if (!keys.empty()) {
      EXPECT_EQ(::write(caller_, keys.data(), keys.size()), ssize_t(keys.size()));
    }
    ::shutdown(caller_, SHUT_WR);
    bool returned = true;
    try {
      location(*session_);
      line_->Flush();
    } catch (const door::SessionEnded&) {
      returned = false;
    }
    Finish();
    return returned;
  }

  // Everything sent to the caller, escape sequences left out.
  std::string Text() { return PlainText(output_); }
  const std::string& Raw() const { return output_; }
  MiniScreen Screen() const { return MiniScreen(output_); }

 private:
  void Finish() {
    if (!reader_.joinable()) return;
    ::shutdown(doorFd_, SHUT_WR);
    reader_.join();
  }

  std::filesystem::path root_;
  int caller_ = -1;
  int doorFd_ = -1;
  ScriptedRandom rng_{{}};
  FakeClock clock_{MakeDateTime(2026, 12, 22, 13, 40)};
  std::unique_ptr<door::Door> line_;
  std::unique_ptr<GameDir> files_;
  std::unique_ptr<Session> session_;
  std::thread reader_;
  std::string output_;
  bool played_ = false;
};

// `count` occurrences of `what` in `text`.
inline int Count(const std::string& text, std::string_view what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace skarn::testing
