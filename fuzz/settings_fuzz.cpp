// sysop.cfg and misc.dat: the first byte says which, the rest is the file. Whatever is stored,
// the game's working settings are sane, a damaged file is reported and kept as it was, and the
// maintenance date reads as a date or as damage.
#include <cstdint>

#include "common/settings.h"
#include "fuzz/support/fuzz_dir.h"

namespace {

void SettingsFile(std::string_view bytes) {
  auto& scratch = fuzz::ScratchDir::Get();
  scratch.Put(SettingsFileName, bytes);
  const auto load = skarn::LoadSettings(scratch.Dir());
  fuzz::Require(load.Settings.DaysUntilDelete >= 1, "players are never deleted at once");
  fuzz::Require(load.Settings.AnsiBulletinPath.View().size() <= 255 &&
                    load.Settings.AsciiBulletinPath.View().size() <= 255,
                "bulletin paths fit their field");
  fuzz::Require(scratch.Dir().ReadFile(SettingsFileName) == bytes,
                "reading sysop.cfg never changes it");
  if (bytes.size() < sizeof(SettingsRecord)) {
    fuzz::Require(!load.Message.empty(), "a sysop.cfg cut short is reported");
  }
}

void MaintenanceDateFile(std::string_view bytes) {
  auto& scratch = fuzz::ScratchDir::Get();
  scratch.Put(skarn::MaintenanceDateFileName, bytes);
  const auto read = skarn::ReadMaintenanceDate(scratch.Dir());
  if (read.Stored) {
    fuzz::Require(read.Message.empty(), "a readable date is not reported as damage");
    fuzz::Require(read.Stored->Month >= 1 && read.Stored->Month <= 12 && read.Stored->Day >= 1 &&
                      read.Stored->Day <= 31,
                  "a stored date is a calendar date");
  } else {
    fuzz::Require(!read.Message.empty(), "a misc.dat that is there but unreadable is reported");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::PickReader(data, size, {MaintenanceDateFile, SettingsFile});
  return 0;
}
