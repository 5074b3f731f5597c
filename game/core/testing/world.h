// A game session whose caller sits at the other end of a socket pair, in a temporary game
// directory, with scripted rolls and a fixed clock: what the unit tests of every game layer run
// a location or a step of the visit in.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/clock.h"
#include "common/gamefiles.h"
#include "common/random.h"
#include "common/testing/game_dir.h"
#include "common/testing/records.h"
#include "door/testing/caller_line.h"
#include "door/testing/text.h"
#include "game/core/session.h"
#include "game/core/testing/mini_screen.h"

namespace skarn::testing {

using door::testing::Count;
using door::testing::PlainText;

// The caller is TestPlayer() on planet 1. Play() types the keys, drops the line after the last
// one (so a location that asks for more ends with SessionEnded instead of waiting), and runs the
// location.
class GameWorld {
 public:
  explicit GameWorld(const DateTime& now = MakeDateTime(2026, 12, 22, 13, 40));
  // A second node: a session of its own over the game directory of another world (its Root()),
  // which must outlive this one.
  explicit GameWorld(const std::filesystem::path& gameDir,
                     const DateTime& now = MakeDateTime(2026, 12, 22, 13, 40));
  ~GameWorld();
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  Session& S() { return *session_; }
  PlayerRecord& Player() { return session_->CurrentPlayer; }
  GameDir& Files() { return *files_; }
  const std::filesystem::path& Root() const { return root_; }
  void Rolls(std::vector<int> values) { rng_ = ScriptedRandom(std::move(values)); }
  bool RolledAll() const { return rng_.Exhausted(); }

  // True when the location came back by itself, false when it was still asking when the keys
  // ran out.
  bool Play(std::string_view keys, const std::function<void(Session&)>& location);
  // The same for a location that waits on the clock (a wait sees a dropped line at once): the
  // caller stays on the line until the location is done, or drops it after `limit`.
  bool PlayStayingOn(std::string_view keys, const std::function<void(Session&)>& location,
                     std::chrono::seconds limit = std::chrono::seconds(30));

  // Keys typed when the screen has come so far: once `Shown` has arrived (after what the cue
  // before waited for), `Delay` later. The caller drops the line `linger` after the last cue
  // (with no cues, after `linger`), or as soon as the location is done.
  struct Cue {
    std::string Shown;
    std::chrono::milliseconds Delay{0};
    std::string Keys;
  };
  bool PlayCued(const std::vector<Cue>& cues, const std::function<void(Session&)>& location,
                std::chrono::milliseconds linger = std::chrono::seconds(1));

  // Everything sent to the caller, escape sequences left out.
  std::string Text() const { return PlainText(output_); }
  const std::string& Raw() const { return output_; }
  MiniScreen Screen() const { return MiniScreen(output_); }

 private:
  void Start();
  // Runs the location; false when the session ended inside it.
  bool Run(const std::function<void(Session&)>& location);
  void Finish();

  TempDir dir_;
  std::filesystem::path root_ = dir_.path();
  ScriptedRandom rng_{{}};
  FakeClock clock_;
  door::testing::CallerLine line_;
  std::unique_ptr<GameDir> files_;
  std::unique_ptr<Session> session_;
  std::thread reader_;
  std::string output_;
  std::mutex outputLock_;
  std::condition_variable outputCame_;
  bool played_ = false;
};

// The news log as it stands in the world's game directory ("" when there is none).
std::string News(GameWorld& w);

}  // namespace skarn::testing
