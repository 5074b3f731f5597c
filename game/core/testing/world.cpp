#include "game/core/testing/world.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>

#include "common/newslog.h"

namespace skarn::testing {

GameWorld::GameWorld(const DateTime& now) : clock_(now) { Start(); }

GameWorld::GameWorld(const std::filesystem::path& gameDir, const DateTime& now)
    : root_(gameDir), clock_(now) {
  Start();
}

void GameWorld::Start() {
  files_ = std::make_unique<GameDir>(root_);
  session_ = std::make_unique<Session>(line_.Line(), *files_, rng_, clock_);
  session_->CurrentPlayer = TestPlayer();
  session_->CurrentPlanet.MonsterTier = 1;
  session_->CurrentPlanet.Number = 1;
  // The caller reads everything as it comes, so a long screen never fills the socket.
  reader_ = std::thread([this] {
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(line_.CallerFd(), buf, sizeof buf);
      if (n <= 0) break;
      {
        std::lock_guard lock(outputLock_);
        output_.append(buf, static_cast<std::size_t>(n));
      }
      outputCame_.notify_all();
    }
  });
}

GameWorld::~GameWorld() {
  Finish();
  session_.reset();
}

bool GameWorld::Play(std::string_view keys, const std::function<void(Session&)>& location) {
  EXPECT_FALSE(played_) << "one Play per world";
  played_ = true;
  if (!keys.empty()) line_.Type(keys);
  line_.EndKeys();
  const bool returned = Run(location);
  Finish();
  return returned;
}

bool GameWorld::PlayStayingOn(std::string_view keys, const std::function<void(Session&)>& location,
                              std::chrono::seconds limit) {
  EXPECT_FALSE(played_) << "one Play per world";
  played_ = true;
  if (!keys.empty()) line_.Type(keys);
  std::mutex m;
  std::condition_variable done;
  bool finished = false;
  std::thread watchdog([&] {
    std::unique_lock lock(m);
    if (!done.wait_for(lock, limit, [&] { return finished; })) line_.EndKeys();
  });
  const bool returned = Run(location);
  {
    std::lock_guard lock(m);
    finished = true;
  }
  done.notify_one();
  watchdog.join();
  line_.EndKeys();
  Finish();
  return returned;
}

bool GameWorld::PlayCued(const std::vector<Cue>& cues,
                         const std::function<void(Session&)>& location,
                         std::chrono::milliseconds linger) {
  // How long a cue may take to show before the caller gives up and drops the line.
  constexpr auto kCueWait = std::chrono::seconds(30);
  EXPECT_FALSE(played_) << "one Play per world";
  played_ = true;
  bool finished = false;
  std::thread typist([&] {
    std::size_t from = 0;
    std::unique_lock lock(outputLock_);
    for (const Cue& cue : cues) {
      outputCame_.wait_for(lock, kCueWait, [&] {
        return finished || output_.find(cue.Shown, from) != std::string::npos;
      });
      const std::size_t at = output_.find(cue.Shown, from);
      if (finished || at == std::string::npos) {
        if (!finished) line_.EndKeys();
        return;
      }
      from = at + cue.Shown.size();
      lock.unlock();
      std::this_thread::sleep_for(cue.Delay);
      line_.Type(cue.Keys);
      lock.lock();
    }
    outputCame_.wait_for(lock, linger, [&] { return finished; });
    if (!finished) line_.EndKeys();
  });
  const bool returned = Run(location);
  {
    std::lock_guard lock(outputLock_);
    finished = true;
  }
  outputCame_.notify_all();
  typist.join();
  line_.EndKeys();
  Finish();
  return returned;
}

bool GameWorld::Run(const std::function<void(Session&)>& location) {
  try {
    location(*session_);
    line_.Line().Flush();
  } catch (const door::SessionEnded&) {
    return false;
  }
  return true;
}

void GameWorld::Finish() {
  if (!reader_.joinable()) return;
  ::shutdown(line_.DoorFd(), SHUT_WR);
  reader_.join();
}

std::string News(GameWorld& w) { return w.Files().ReadFile(NewsLogFileName).value_or(""); }

}  // namespace skarn::testing
