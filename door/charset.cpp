#include "door/charset.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "door/cp437.h"
#include "door/terminal.h"
#include "door/text.h"

namespace door {
namespace {

using Clock = std::chrono::steady_clock;

// The length of a number at `at`, at most five digits.
std::size_t Digits(std::string_view s, std::size_t at) {
  std::size_t n = 0;
  while (at + n < s.size() && IsDigit(s[at + n]) && n < 6) ++n;
  return n > 5 ? 0 : n;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = WriteSome(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, static_cast<int>(kCharsetProbeLimit.count())) <= 0) return false;
      continue;
    }
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The length of the UTF-8 sequence that starts with lead byte b (2 to 4), 0 for any other byte.
int SequenceLength(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::string CharsetLabel(bool utf8) { return utf8 ? "UTF-8" : "CP437"; }

std::optional<int> TakeCursorColumn(std::string& input) {
  for (std::size_t at = input.find('\x1b'); at != std::string::npos;
       at = input.find('\x1b', at + 1)) {
    std::size_t i = at + 1;
    if (i >= input.size() || input[i] != '[') continue;
    ++i;
    if (i < input.size() && input[i] == '?') ++i;
    const std::size_t rowDigits = Digits(input, i);
    if (rowDigits == 0) continue;
    i += rowDigits;
    if (i >= input.size() || input[i] != ';') continue;
    ++i;
    const std::size_t colDigits = Digits(input, i);
    if (colDigits == 0) continue;
    const int column = std::stoi(input.substr(i, colDigits));
    i += colDigits;
    if (i >= input.size() || input[i] != 'R') continue;
    input.erase(at, i + 1 - at);
    return column;
  }
  return std::nullopt;
}

std::optional<bool> Utf8FromColumn(int column) {
  if (column == 2) return true;
  if (column >= 3) return false;
  return std::nullopt;
}

ProbeResult ProbeTerminal(int inFd, int outFd, std::chrono::milliseconds limit) {
  ProbeResult result;
  if (!WriteAll(outFd, kCharsetProbe)) return result;
  const auto until = Clock::now() + limit;
  for (;;) {
    const auto left = until - Clock::now();
    if (left <= Clock::duration::zero()) break;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec ts{static_cast<time_t>(ns / 1'000'000'000),
                      static_cast<long>(ns % 1'000'000'000)};
    pollfd p{inFd, POLLIN, 0};
    const int r = ::ppoll(&p, 1, &ts, WaitMask());
    if (HangUpReceived()) break;
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    char buf[512];
    const ssize_t n = ReadSome(inFd, buf, sizeof buf);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
    if (n <= 0) break;  // the caller is gone; the session finds out at its first read
    result.Typed.append(buf, static_cast<std::size_t>(n));
    if (const auto column = TakeCursorColumn(result.Typed)) {
      result.Utf8 = Utf8FromColumn(*column);
      break;
    }
  }
  WriteAll(outFd, kCharsetProbeErase);
  return result;
}

std::string TypedUtf8::Feed(std::string_view input) {
  const std::string bytes = held_ + std::string(input);
  held_.clear();
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    const int length = SequenceLength(b);
    std::size_t have = 1;  // bytes of the sequence present and well-formed so far
    char32_t cp = length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    while (length > 0 && have < static_cast<std::size_t>(length) && i + have < bytes.size() &&
           (static_cast<unsigned char>(bytes[i + have]) & 0xC0) == 0x80) {
      cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + have]) & 0x3F);
      ++have;
    }
    if (length > 0 && have < static_cast<std::size_t>(length) && i + have == bytes.size()) {
      held_ = bytes.substr(i);  // the rest may come with the next read
      break;
    }
    bool whole = length > 0 && have == static_cast<std::size_t>(length);
    // Overlong forms and surrogates are no UTF-8 a terminal sends: those bytes are the PC's.
    if (whole && ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                  (cp >= 0xD800 && cp <= 0xDFFF)))
      whole = false;
    if (!whole) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    // The PC's pictures of control bytes stay pictures: a caller cannot type a control this way.
    if (const int c = Cp437FromUnicode(cp); c >= 0x80) out.push_back(static_cast<char>(c));
    i += static_cast<std::size_t>(length);
  }
  return out;
}

bool LocaleNameSaysUtf8(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = name.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  std::string letters;
  for (const char c : codeset)
    if (c != '-' && c != '_') letters.push_back(Upper(c));
  return letters == "UTF8";
}

std::string LocaleNameFromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

}  // namespace door
