// The editor over a fresh game directory, its sysop typing into a socket: what the editor's unit
// tests run a screen in.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/gamefiles.h"
#include "common/records.h"
#include "common/testing/records.h"
#include "door/testing/caller_line.h"
#include "door/testing/temp_dir.h"
#include "door/testing/text.h"
#include "editor/editor.h"

namespace skarn::editor {

struct EditorFixture {
  struct FixedClock : Clock {
    DateTime Now() const override {
      return DateTime{.Year = 2027, .Month = 3, .Day = 2, .Hour = 20};
    }
  };

  door::testing::TempDir dir;
  GameDir files{dir.path()};
  FixedClock clock;
  door::testing::CallerLine caller{{}, door::Caller{}};
  Editor e{caller.Line(), files, clock};

  // Types the keys, then runs `run`; a run that wants more keys than typed fails the test.
  std::string Run(std::string_view keys, const std::function<void(Editor&)>& run) {
    caller.Type(keys);
    caller.EndKeys();
    try {
      run(e);
    } catch (const door::SessionEnded&) {
      ADD_FAILURE() << "the editor wanted more keys than " << keys;
    }
    e.Line.Flush();
    return door::testing::PlainText(caller.Received());
  }
  std::vector<PlayerRecord> Players() const { return skarn::testing::StoredPlayers(dir.path()); }
  std::string Disk(std::string_view name) const { return files.ReadFile(name).value_or(""); }
};

}  // namespace skarn::editor
