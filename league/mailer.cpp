#include "league/mailer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

namespace skarn::league {
namespace fs = std::filesystem;
namespace {

std::string Errno(const std::string& what, const fs::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

bool WriteAllTo(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Temporary, fsync, then moved to `path` only where no file has that name yet, fsync of the
// folder: the mailer never sees half a packet, and no file waiting to be sent is written over.
// `taken` tells a name in use from a failure.
std::string WriteNew(const fs::path& path, std::string_view bytes, bool& taken) {
  taken = false;
  const fs::path temp = path.parent_path() / ("." + path.filename().string() + "." +
                                              std::to_string(::getpid()) + ".tmp");
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Errno("cannot create", temp);
  const bool written = WriteAllTo(fd, bytes) && ::fsync(fd) == 0;
  const std::string error = written ? "" : Errno("cannot write", temp);
  ::close(fd);
  if (!written) {
    ::unlink(temp.c_str());
    return error;
  }
  int moved = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
  // A file system without the no-replace rename: a hard link is refused over a name too.
  if (moved != 0 && (errno == EINVAL || errno == ENOSYS))
    moved = ::link(temp.c_str(), path.c_str());
  const int why = errno;
  ::unlink(temp.c_str());
  if (moved != 0) {
    taken = why == EEXIST;
    errno = why;
    return Errno("cannot rename to", path);
  }
  SyncFolder(path.parent_path());
  return {};
}

// The name after "XXXXXXXX.slp": its eight hex digits one up; nothing for a name of another form.
std::optional<std::string> NextPacketName(const std::string& name) {
  unsigned value = 0;
  char rest[8] = {};
  if (name.size() != 8 + PacketExtension.size() ||
      std::sscanf(name.c_str(), "%8x%7s", &value, rest) != 2 || PacketExtension != rest)
    return std::nullopt;
  char next[16];
  std::snprintf(next, sizeof next, "%08x", value + 1);
  return next + std::string(PacketExtension);
}

// Writes the packet under `name`, or under the next free name where a file has it.
std::string WritePacket(const fs::path& folder, std::string name, std::string_view bytes,
                        fs::path& written) {
  for (int attempt = 0; attempt < 256; ++attempt) {
    bool taken = false;
    written = folder / name;
    const std::string error = WriteNew(written, bytes, taken);
    if (!taken) return error;
    const auto next = NextPacketName(name);
    if (!next) return error;
    name = *next;
  }
  return "no free name for a packet in " + folder.string();
}

// The link's busy flag, held while this object lives.
class BusyFlag {
 public:
  BusyFlag(fs::path path, std::chrono::milliseconds wait) : path_(std::move(path)) {
    const auto until = std::chrono::steady_clock::now() + wait;
    while (true) {
      const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd >= 0) {
        const std::string pid = std::to_string(::getpid()) + "\n";
        (void)WriteAllTo(fd, pid);
        ::close(fd);
        held_ = true;
        return;
      }
      if (errno != EEXIST) {
        error_ = Errno("cannot create the busy flag", path_);
        return;
      }
      if (std::chrono::steady_clock::now() >= until) {
        error_ = "the mailer holds " + path_.string() +
                 " (a session with that link, or a flag left by a crash); try again later";
        return;
      }
      // The mailer holds the flag for a whole session; a look now and then is enough.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
  ~BusyFlag() {
    if (held_) ::unlink(path_.c_str());
  }
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;
  const std::string& Error() const { return error_; }

 private:
  fs::path path_;
  bool held_ = false;
  std::string error_;
};

std::string AppendLine(const fs::path& flow, std::string_view line) {
  const int fd = ::open(flow.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return Errno("cannot open", flow);
  // A flow file cut short by a crash must not glue our line to its last one.
  std::string text(line);
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    char last = '\n';
    if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') text.insert(0, "\n");
  }
  const bool ok = WriteAllTo(fd, text) && ::fsync(fd) == 0;
  const std::string error = ok ? "" : Errno("cannot write", flow);
  ::close(fd);
  return error;
}

std::uint32_t Fnv1a(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
  return hash;
}

bool EndsWithPacketExtension(const std::string& name) {
  if (name.size() <= PacketExtension.size()) return false;
  std::string tail = name.substr(name.size() - PacketExtension.size());
  std::ranges::transform(tail, tail.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tail == PacketExtension;
}

}  // namespace

std::string PacketFileName(const FtnAddress& origin, const FtnAddress& sender, const FtnAddress& to,
                           std::uint64_t sequence) {
  const std::string key = FormatFtnAddress(origin) + "|" + FormatFtnAddress(sender) + "|" +
                          FormatFtnAddress(to) + "|" + std::to_string(sequence);
  char name[16];
  std::snprintf(name, sizeof name, "%08x", static_cast<unsigned>(Fnv1a(key)));
  return name + std::string(PacketExtension);
}

AttachResult AttachFile(const LeagueConfig& config, const FtnAddress& link,
                        std::string_view fileName, std::string_view bytes) {
  const std::chrono::milliseconds busyWait = std::chrono::seconds(config.BusyWaitSeconds);
  AttachResult result;
  const fs::path folder = ZoneOutbound(config.Outbound, config.OutboundZone, link);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    result.Error = "cannot create " + folder.string() + ": " + ec.message();
    return result;
  }
  result.Flow = folder / (NodeBaseName(link) + std::string(FlowExtension(config.FlowKind)));
  result.Error = WritePacket(folder, std::string(fileName), bytes, result.Packet);
  if (!result.Error.empty()) return result;
  BusyFlag busy(folder / (NodeBaseName(link) + ".bsy"), busyWait);
  if (!busy.Error().empty()) {
    result.Error = busy.Error();
    ::unlink(result.Packet.c_str());
    return result;
  }
  result.Error = AppendLine(result.Flow, "^" + result.Packet.string() + "\n");
  if (!result.Error.empty()) ::unlink(result.Packet.c_str());
  return result;
}

std::vector<fs::path> InboundPackets(const fs::path& inbound) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(inbound, ec)) {
    const std::string name = entry.path().filename().string();
    std::error_code typeError;
    if (name.starts_with(".") || !EndsWithPacketExtension(name) ||
        !entry.is_regular_file(typeError) || entry.is_symlink(typeError))
      continue;
    found.push_back(entry.path());
  }
  std::ranges::sort(found);
  return found;
}

std::optional<std::string> ReadLimited(const fs::path& path, std::size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::string bytes(limit + 1, '\0');
  std::size_t have = 0;
  while (have < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    have += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(have);
  return bytes;
}

std::string MoveAside(const fs::path& file, const fs::path& folder, const std::string& name) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return "cannot create " + folder.string() + ": " + ec.message();
  const fs::path target = folder / name;
  if (::rename(file.c_str(), target.c_str()) == 0) {
    SyncFolder(folder);
    return {};
  }
  if (errno != EXDEV) return Errno("cannot move", file);
  fs::copy_file(file, target, fs::copy_options::none, ec);
  if (ec) return "cannot copy " + file.string() + ": " + ec.message();
  SyncFolder(folder);
  fs::remove(file, ec);
  return {};
}

}  // namespace skarn::league
