// A shipped catalogue (weapons.dat, armor.dat, ...) read whole: the game cannot go on without it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "common/gamefiles.h"
#include "common/records.h"

namespace skarn {

template <class R>
std::vector<R> LoadCatalogue(const GameDir& files, std::string_view name) {
  const auto bytes = files.ReadFile(name);
  if (!bytes) throw FileError("File not found: " + std::string(name));
  return ReadRecords<R>(std::span<const char>(bytes->data(), bytes->size())).Records;
}

}  // namespace skarn
