// Key codes handed to the game: bytes 0..255 are themselves (CP437), named keys lie above.
#pragma once

namespace door {

enum Key : int {
  KeyEnter = 13,
  KeyBackspace = 8,
  KeyEscape = 27,
  KeyUp = 0x100,
  KeyDown,
  KeyRight,
  KeyLeft,
  KeyHome,
  KeyEnd,
  KeyInsert,
  KeyDelete,
  KeyPageUp,
  KeyPageDown,
  KeyF1,
  KeyF2,
  KeyF3,
  KeyF4,
  KeyF5,
  KeyF6,
  KeyF7,
  KeyF8,
  KeyF9,
  KeyF10,
  KeyF11,
  KeyF12,
};

}  // namespace door
