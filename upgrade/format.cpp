// Telling an older users file from a current one.
#include <cstring>

#include "upgrade/convert.h"

namespace skarn::upgrade {

PlayerRecord UpgradeRecord(const OldPlayerRecord& old) {
  PlayerRecord now{};
  std::memcpy(&now, &old, offsetof(OldPlayerRecord, WonGame));
  now.WonGame = old.WonGame;
  return now;
}

namespace {

bool Printable(std::string_view text) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return false;
  }
  return true;
}

template <std::size_t N>
bool SensibleName(const PStr<N>& text, bool mayBeEmpty) {
  return text.Length <= N && (mayBeEmpty || text.Length > 0) && Printable(text.View());
}

bool IsFlag(std::uint8_t b) { return b == 0 || b == 1; }

// The fields both layouts share, read from the start of a record.
bool SensibleCommonPart(const char* at) {
  PlayerRecord r{};
  std::memcpy(&r, at, offsetof(PlayerRecord, PageCode));
  if (!SensibleName(r.FirstName, false) || !SensibleName(r.LastName, true) ||
      !SensibleName(r.Alias, false)) {
    return false;
  }
  if (r.Sex != 'M' && r.Sex != 'F') return false;
  if (std::string_view("HKCRFV").find(r.Race) == std::string_view::npos) return false;
  const ShipBlock& s = r.Ship;
  for (const Bool b : {r.InLodge, r.InStarship, r.KnockedOut, r.MailWaiting, r.HasShip, s.HasCloak,
                       s.Cloaked, s.HasFrequencyAdjuster, s.HasComputer, s.HasShockCannons,
                       s.HasLaserCannons, s.HasTurbolasers, s.HasPhaserBanks, s.HasWaveMotionGun,
                       s.Docked, s.Orbiting, s.RedAlert, r.ScammedToday, r.DefeatedBorg}) {
    if (!IsFlag(b)) return false;
  }
  for (const Bool b : s.KnownPlanets) {
    if (!IsFlag(b)) return false;
  }
  return true;
}

bool SensibleOlder(const char* at) {
  return SensibleCommonPart(at) &&
         IsFlag(static_cast<std::uint8_t>(at[offsetof(OldPlayerRecord, WonGame)]));
}

bool SensibleCurrent(const char* at) {
  const auto byte = [at](std::size_t offset) { return static_cast<std::uint8_t>(at[offset]); };
  return SensibleCommonPart(at) && byte(offsetof(PlayerRecord, PageCode)) <= PageSlotCount &&
         IsFlag(byte(offsetof(PlayerRecord, WonGame))) &&
         IsFlag(byte(offsetof(PlayerRecord, ExpertMode))) &&
         IsFlag(byte(offsetof(PlayerRecord, Online))) && IsFlag(byte(offsetof(PlayerRecord, Busy)));
}

// Every whole record of the reading is sensible, and there is at least one.
bool ReadsAs(std::string_view bytes, std::size_t size, bool (*sensible)(const char*)) {
  const std::size_t count = bytes.size() / size;
  if (count == 0) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!sensible(bytes.data() + i * size)) return false;
  }
  return true;
}

}  // namespace

UsersFormat JudgeUsersFile(std::string_view bytes) {
  const bool fitsOlder = bytes.size() % OldRecordSize == 0;
  const bool fitsCurrent = bytes.size() % sizeof(PlayerRecord) == 0;
  const bool readsOlder = ReadsAs(bytes, OldRecordSize, SensibleOlder);
  const bool readsCurrent = ReadsAs(bytes, sizeof(PlayerRecord), SensibleCurrent);
  // Contents that speak for one format count unless the size rules that format out; a file
  // whose size and contents disagree is left for the sysop to decide.
  if (readsOlder && !readsCurrent) {
    return fitsCurrent && !fitsOlder ? UsersFormat::Unknown : UsersFormat::Older;
  }
  if (readsCurrent && !readsOlder) {
    return fitsOlder && !fitsCurrent ? UsersFormat::Unknown : UsersFormat::Current;
  }
  if (fitsOlder && !fitsCurrent) return UsersFormat::Older;
  if (fitsCurrent && !fitsOlder) return UsersFormat::Current;
  return UsersFormat::Unknown;
}

}  // namespace skarn::upgrade
