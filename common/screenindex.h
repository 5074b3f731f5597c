// Where each section of the screen file lies, kept beside it in ".skarnoth.screens", so that a
// game starting finds its first screen without reading the sections before it. The index names the
// version of the screen file it was made from (its inode, size and times): a sysop's edit, or any
// other file by that name, makes it void, and the first game to open the new one makes it again.
#pragma once

#include <optional>

#include "common/gamefiles.h"
#include "door/sections.h"

namespace skarn {

inline constexpr const char* kScreenIndexFile = ".skarnoth.screens";

Bytes EncodeScreenIndex(const FileVersion& of, const door::ScreenSections::Index& index);
// Nothing unless the bytes are an index of exactly that version, every run inside the file.
std::optional<door::ScreenSections::Index> DecodeScreenIndex(std::string_view bytes,
                                                             const FileVersion& of);

// The index of that version of the screen file; nothing when there is none (or it cannot be read).
std::optional<door::ScreenSections::Index> ReadScreenIndex(const GameDir& files,
                                                           const FileVersion& of);
// Kept for the next game; a directory that takes no file goes without.
void WriteScreenIndex(GameDir& files, const FileVersion& of,
                      const door::ScreenSections::Index& index);

}  // namespace skarn
