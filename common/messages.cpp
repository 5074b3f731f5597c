#include "common/messages.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

namespace skarn {
namespace {

constexpr std::size_t kHeaderLines = 6;

std::optional<std::int32_t> ParseDecimal(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The lowest and highest number of the files present; {0, 0} when there are none.
MessageIndex IndexOfFiles(const MessageFiles& files) {
  if (files.empty()) return {};
  return {files.rbegin()->first, files.begin()->first};
}

std::optional<MessageIndex> IndexOf(const std::optional<Bytes>& bytes, const MessageFiles& files) {
  if (!bytes) return std::nullopt;
  if (const auto index = ParseMessageIndex(*bytes)) return index;
  return IndexOfFiles(files);
}

// The number a save takes and the index it leaves; nothing when the numbers are used up.
std::optional<SavedMessage> NextNumber(const std::optional<Bytes>& stored,
                                       const MessageFiles& files) {
  const std::optional<MessageIndex> index = stored ? ParseMessageIndex(*stored) : std::nullopt;
  std::int64_t top = index ? std::max(index->Highest, 0) : 0;
  if (!files.empty()) top = std::max<std::int64_t>(top, files.rbegin()->first);
  // A number below the lowest kept would never be read.
  if (index) top = std::max<std::int64_t>(top, std::int64_t{index->Lowest} - 1);
  if (top >= std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  const auto number = static_cast<std::int32_t>(top + 1);

  std::int32_t lowest = 1;
  if (index && index->Lowest > 0) {
    lowest = index->Lowest;
  } else if (stored && !index) {
    // A damaged index: the lowest message still there is the lowest kept.
    const auto first =
        std::find_if(files.begin(), files.end(), [](const auto& f) { return f.first > 0; });
    lowest = first != files.end() ? first->first : number;
  }
  return SavedMessage{number, {number, lowest}};
}

}  // namespace

std::optional<MessageIndex> ParseMessageIndex(std::string_view bytes) {
  const std::vector<std::string> lines = SplitLines(bytes);
  if (lines.size() < 2) return std::nullopt;
  const auto highest = ParseDecimal(lines[0]);
  const auto lowest = ParseDecimal(lines[1]);
  if (!highest || !lowest) return std::nullopt;
  return MessageIndex{*highest, *lowest};
}

Bytes FormatMessageIndex(const MessageIndex& index) {
  return JoinLines({std::to_string(index.Highest), std::to_string(index.Lowest)});
}

std::optional<std::int32_t> MessageNumberOfName(std::string_view name) {
  constexpr std::string_view kExtension = ".msg";
  if (name.size() <= kExtension.size()) return std::nullopt;
  const std::string_view extension = name.substr(name.size() - kExtension.size());
  for (std::size_t i = 0; i < kExtension.size(); ++i) {
    if (LowerAscii(extension[i]) != kExtension[i]) return std::nullopt;
  }
  const std::string_view digits = name.substr(0, name.size() - kExtension.size());
  if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
  std::int32_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size() || number < 0) {
    return std::nullopt;
  }
  return number;
}

MessageFiles ListMessageFiles(const GameDir& dir) {
  MessageFiles files;
  for (std::string& name : dir.ListFiles()) {
    if (const auto number = MessageNumberOfName(name)) files[*number].push_back(std::move(name));
  }
  for (auto& [number, names] : files) std::sort(names.begin(), names.end());
  return files;
}

std::string MessageFileName(std::int32_t number, MessageOrigin origin) {
  return std::to_string(number) + (origin == MessageOrigin::Typed ? ".Msg" : ".msg");
}

std::optional<MessageIndex> ReadMessageIndex(const GameDir& dir, const MessageFiles& files) {
  // Every write of the index renames a whole new one in: a reader needs no lock, and waits for no
  // save.
  return IndexOf(dir.ReadUnlocked(MessageIndexFileName), files);
}

MessageIndex EnsureMessageIndex(GameDir& dir, const MessageFiles& files) {
  std::optional<Bytes> stored = dir.ReadUnlocked(MessageIndexFileName);
  if (stored) return IndexOf(stored, files).value_or(MessageIndex{});
  dir.Update(MessageIndexFileName, [&](const std::optional<Bytes>& now) -> std::optional<Bytes> {
    if (now) {
      stored = now;
      return std::nullopt;
    }
    stored = FormatMessageIndex({0, 0});
    return stored;
  });
  return IndexOf(stored, files).value_or(MessageIndex{});
}

std::string MessageDate(const Date& date) {
  const int year = ((date.Year % 100) + 100) % 100;
  return std::to_string(date.Month) + "/" + std::to_string(date.Day) + "/" +
         (year < 10 ? "0" : "") + std::to_string(year);
}

std::string ShowableText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) c = ' ';
  }
  return out;
}

std::optional<Message> ParseMessage(std::string_view bytes) {
  const std::vector<std::string> lines = SplitLines(bytes);
  if (lines.size() < kHeaderLines) return std::nullopt;
  const auto number = ParseDecimal(lines[0]);
  if (!number) return std::nullopt;
  Message m;
  m.Number = *number;
  const std::string status = ShowableText(lines[1]);
  m.Status = status.empty() ? ' ' : status.front();
  m.Date = ShowableText(lines[2]);
  m.To = ShowableText(lines[3]);
  m.From = ShowableText(lines[4]);
  m.Subject = ShowableText(lines[5]);
  for (std::size_t i = kHeaderLines; i < lines.size(); ++i) {
    const std::string text = ShowableText(lines[i]);
    std::size_t at = 0;
    do {
      m.Body.push_back(text.substr(at, MessageLineWidth));
      at += MessageLineWidth;
    } while (at < text.size());
  }
  return m;
}

Bytes FormatMessage(const Message& m) {
  std::vector<std::string> lines = {
      std::to_string(m.Number), std::string(1, m.Status), m.Date, m.To, m.From, m.Subject};
  lines.insert(lines.end(), m.Body.begin(), m.Body.end());
  return JoinLines(lines);
}

std::optional<Message> ReadMessage(const GameDir& dir, const MessageFiles& files,
                                   std::int32_t number) {
  const auto found = files.find(number);
  if (found == files.end()) return std::nullopt;
  for (const std::string& name : found->second) {
    const std::optional<Bytes> bytes = dir.ReadFile(name);
    if (!bytes) continue;  // trimmed since the directory was read
    std::optional<Message> m = ParseMessage(*bytes);
    if (m && m->Number == number) return m;
  }
  return std::nullopt;
}

std::optional<SavedMessage> SaveMessage(GameDir& dir, Message message, MessageOrigin origin) {
  std::optional<SavedMessage> saved;
  dir.WithExclusive(MessageIndexFileName, [&](LockedFile& index) {
    const std::optional<Bytes> stored =
        index.Exists() ? std::optional<Bytes>(index.ReadAll()) : std::nullopt;
    saved = NextNumber(stored, ListMessageFiles(dir));
    if (!saved) return;
    message.Number = saved->Number;
    // The message is whole in its place before the index names it. Both are synced once the
    // lock is let go: a reader skips a message file that a power cut left empty, and an index
    // that is not two numbers gives way to the files present.
    index.ReplaceGuarded(MessageFileName(saved->Number, origin), FormatMessage(message),
                         SyncAt::AfterUnlock);
    index.Replace(FormatMessageIndex(saved->Index), SyncAt::AfterUnlock);
  });
  return saved;
}

}  // namespace skarn
