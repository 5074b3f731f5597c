// The control file with the game's own keywords: the door kit's parse, then the settings the game
// takes from the keywords the kit does not know (LOCKWAIT, the hidden keys' letters).
#include <cstdint>

#include "common/hidden_keys.h"
#include "common/lockwait.h"
#include "door/control.h"
#include "fuzz/support/fuzz_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto result = door::ParseControlFile(fuzz::AsText(data, size));
  if (!result.Value) {
    fuzz::Require(!result.Error.empty(), "a refused control file says why");
    return 0;
  }
  const door::ControlFile& control = *result.Value;
  fuzz::Require(control.MaxTime >= 0, "MAXTIME is never negative");
  fuzz::Require(control.InactivityMinutes >= 0, "INACTIVITY is never negative");

  skarn::GameDirOptions options;
  (void)skarn::ApplyLockWait(options, control.Extra);
  fuzz::Require(options.LockWait >= std::chrono::milliseconds(1) &&
                    options.LockWait <= std::chrono::milliseconds(skarn::MaxLockWaitMs),
                "the lock wait stays within its bounds");

  skarn::HiddenKeys keys;
  (void)skarn::ApplyHiddenKeys(keys, control.Extra);
  const auto distinctLetters = [](const char* set, int n) {
    for (int i = 0; i < n; ++i) {
      if (set[i] < 'A' || set[i] > 'Z') return false;
      for (int j = 0; j < i; ++j) {
        if (set[i] == set[j]) return false;
      }
    }
    return true;
  };
  fuzz::Require(distinctLetters(keys.Help, 3) && distinctLetters(keys.Combat, 3) &&
                    distinctLetters(keys.Restroom, 4),
                "a hidden sequence is always different capital letters");
  return 0;
}
