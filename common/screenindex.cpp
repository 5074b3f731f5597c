#include "common/screenindex.h"

#include <cstring>
#include <string_view>

namespace skarn {
namespace {

constexpr std::string_view kMagic = "SKSCRIX1";
constexpr std::size_t kRunBytes = 8 + 8 + 1;
constexpr std::size_t kIndexSize = kMagic.size() + 5 * 8 + 256 * kRunBytes;

template <typename T>
void Put(Bytes& out, T value) {
  char raw[sizeof value];
  std::memcpy(raw, &value, sizeof value);
  out.append(raw, sizeof value);
}

template <typename T>
T Take(std::string_view& in) {
  T value;
  std::memcpy(&value, in.data(), sizeof value);
  in.remove_prefix(sizeof value);
  return value;
}

void PutVersion(Bytes& out, const FileVersion& v) {
  Put(out, v.Device);
  Put(out, v.Inode);
  Put(out, v.Size);
  Put(out, v.Modified);
  Put(out, v.Changed);
}

FileVersion TakeVersion(std::string_view& in) {
  FileVersion v;
  v.Device = Take<std::uint64_t>(in);
  v.Inode = Take<std::uint64_t>(in);
  v.Size = Take<std::uint64_t>(in);
  v.Modified = Take<std::int64_t>(in);
  v.Changed = Take<std::int64_t>(in);
  return v;
}

}  // namespace

Bytes EncodeScreenIndex(const FileVersion& of, const door::ScreenSections::Index& index) {
  Bytes out(kMagic);
  PutVersion(out, of);
  for (const door::ScreenSections::Run& run : index) {
    Put(out, run.Start);
    Put(out, run.End);
    out.push_back(run.Found ? 1 : 0);
  }
  return out;
}

std::optional<door::ScreenSections::Index> DecodeScreenIndex(std::string_view bytes,
                                                             const FileVersion& of) {
  if (bytes.size() != kIndexSize || bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  bytes.remove_prefix(kMagic.size());
  if (!(TakeVersion(bytes) == of)) return std::nullopt;
  door::ScreenSections::Index index{};
  for (door::ScreenSections::Run& run : index) {
    run.Start = Take<std::uint64_t>(bytes);
    run.End = Take<std::uint64_t>(bytes);
    const auto found = Take<unsigned char>(bytes);
    if (found > 1 || run.Start > run.End || run.End > of.Size) return std::nullopt;
    run.Found = found == 1;
  }
  return index;
}

std::optional<door::ScreenSections::Index> ReadScreenIndex(const GameDir& files,
                                                           const FileVersion& of) {
  try {
    const std::optional<Bytes> bytes = files.ReadUnlocked(kScreenIndexFile);
    if (!bytes) return std::nullopt;
    return DecodeScreenIndex(*bytes, of);
  } catch (const std::runtime_error&) {
    return std::nullopt;  // no index is only slower
  }
}

void WriteScreenIndex(GameDir& files, const FileVersion& of,
                      const door::ScreenSections::Index& index) {
  try {
    // Made again from the screen file whenever it is lost: not worth a wait for the disk, and
    // put in place by a rename, so no game starting waits for another to write it.
    files.ReplaceUnlocked(kScreenIndexFile, EncodeScreenIndex(of, index));
  } catch (const std::runtime_error&) {
  }
}

}  // namespace skarn
