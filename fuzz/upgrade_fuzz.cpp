// skarnconv over any users.dat: the first byte's low bit is --force-old, the rest is the file.
// A refusal leaves the file as it was; a conversion keeps the older file whole beside it and
// carries every older record's bytes over to its place in the new one.
#include <cstdint>
#include <cstring>

#include "fuzz/support/fuzz_dir.h"
#include "upgrade/convert.h"
#include "upgrade/old_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view image = fuzz::AsText(data + 1, size - 1);
  auto& scratch = fuzz::ScratchDir::Get();
  scratch.Put(UsersFileName, image);
  (void)skarn::upgrade::JudgeUsersFile(image);

  skarn::upgrade::ConvertOptions options;
  options.ForceOld = (data[0] & 1) != 0;
  options.Files = scratch.Dir().Options();
  const auto conversion = skarn::upgrade::ConvertUsersFile(scratch.Path(), options);
  const std::string after = scratch.Dir().ReadFile(UsersFileName).value_or("");
  fuzz::Require(!conversion.Message.empty(), "the sysop is always told what happened");
  if (!conversion.Converted) {
    fuzz::Require(after == image, "a refusal leaves users.dat as it was");
    return 0;
  }
  fuzz::Require(scratch.Dir().ReadFile(skarn::upgrade::BackupFileName) == image,
                "the older file is kept whole");
  const std::size_t records = image.size() / sizeof(skarn::upgrade::OldPlayerRecord);
  fuzz::Require(
      conversion.Records == static_cast<int>(records) &&
          after.size() == records * sizeof(PlayerRecord) &&
          conversion.DroppedBytes == image.size() % sizeof(skarn::upgrade::OldPlayerRecord),
      "every whole older record becomes one new record");
  for (std::size_t i = 0; i < records; ++i) {
    fuzz::Require(std::memcmp(after.data() + i * sizeof(PlayerRecord),
                              image.data() + i * sizeof(skarn::upgrade::OldPlayerRecord), 284) == 0,
                  "an older record's bytes keep their places");
  }
  return 0;
}
