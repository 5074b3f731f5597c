// The letters of the hidden key sequences, and the keys of the menus they hide in.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "common/random.h"

namespace skarn {

// The keys each hiding place answers itself: a hidden letter among them would never be seen.
// Each menu's table is checked against its set when it is compiled.
inline constexpr std::string_view kHelpMenuKeys = "?HIQS";
inline constexpr std::string_view kFightMenuKeys = "?KPRSUX";
inline constexpr std::string_view kRestroomKeys = "?QRUW";

// Letters of the hidden key sequences: settings of ours (zyr.ctl's HELPKEYS, FIGHTKEYS and
// RESTROOMKEYS), since the layout of sysop.cfg is fixed. None may be a key of its menu.
struct HiddenKeys {
  char Help[3] = {'X', 'Z', 'J'};           // help menu: 10000 credits
  char Combat[3] = {'Z', 'J', 'V'};         // street fight
  char Restroom[4] = {'F', 'L', 'S', 'H'};  // the bar's restroom: Loknars
};

// Takes the letters a sysop set; a value that is not letters of the right count, or that uses a
// key of the menu it hides in, keeps the default and gives a message for the sysop's log.
[[nodiscard]] std::string ApplyHiddenKeys(HiddenKeys& keys,
                                          const std::map<std::string, std::string>& settings);

// Letters drawn at random for a new game directory, each set fit for its menu, so that the
// sequences are not the same on every board.
[[nodiscard]] HiddenKeys DrawHiddenKeys(Random& rng);
// The three settings as zyr.ctl lines (LF, as a Linux editor or sed writes them).
[[nodiscard]] std::string HiddenKeysSettings(const HiddenKeys& keys);

}  // namespace skarn
