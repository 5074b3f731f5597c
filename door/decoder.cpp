#include "door/decoder.h"

#include <array>
#include <utility>

#include "door/cp437.h"
#include "door/keys.h"

namespace door {
namespace {

constexpr std::size_t kLongestSequence = 16;

// Escape sequences of the terminals callers use (VT100/xterm, the Linux console, SyncTERM).
constexpr std::array<std::pair<std::string_view, int>, 39> kSequences{{
    {"[A", KeyUp},      {"[B", KeyDown},      {"[C", KeyRight},    {"[D", KeyLeft},
    {"OA", KeyUp},      {"OB", KeyDown},      {"OC", KeyRight},    {"OD", KeyLeft},
    {"[H", KeyHome},    {"[F", KeyEnd},       {"OH", KeyHome},     {"OF", KeyEnd},
    {"[K", KeyEnd},     {"[1~", KeyHome},     {"[4~", KeyEnd},     {"[7~", KeyHome},
    {"[8~", KeyEnd},    {"[2~", KeyInsert},   {"[@", KeyInsert},   {"[3~", KeyDelete},
    {"[5~", KeyPageUp}, {"[6~", KeyPageDown}, {"OP", KeyF1},       {"OQ", KeyF2},
    {"OR", KeyF3},      {"OS", KeyF4},        {"[11~", KeyF1},     {"[12~", KeyF2},
    {"[13~", KeyF3},    {"[14~", KeyF4},      {"[15~", KeyF5},     {"[17~", KeyF6},
    {"[18~", KeyF7},    {"[19~", KeyF8},      {"[20~", KeyF9},     {"[21~", KeyF10},
    {"[23~", KeyF11},   {"[24~", KeyF12},     {"[U", KeyPageDown},
}};

// The Linux console sends F1..F5 as ESC [ [ A..E.
int LinuxConsoleFunctionKey(std::string_view seq) {
  if (seq.size() == 3 && seq[0] == '[' && seq[1] == '[' && seq[2] >= 'A' && seq[2] <= 'E')
    return KeyF1 + (seq[2] - 'A');
  return 0;
}

bool SequenceComplete(std::string_view seq) {
  if (seq.size() < 2) return false;
  if (seq[0] == 'O') return true;
  if (seq[0] != '[') return true;
  if (seq.size() == 2 && seq[1] == '[') return false;  // ESC [ [ x
  const auto last = static_cast<unsigned char>(seq.back());
  return last >= 0x40 && last <= 0x7E && !(seq.size() == 2 && last == '[');
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes) {
  for (char c : bytes) FeedByte(static_cast<unsigned char>(c));
}

int KeyDecoder::NextKey() {
  if (keys_.empty()) return -1;
  const int k = keys_.front();
  keys_.pop_front();
  return k;
}

void KeyDecoder::Resolve() {
  // The end of an overlong sequence never came: the next byte is a key again.
  discarding_ = false;
  if (seq_.empty() || late_) return;
  // A lone ESC was the Escape key; a sequence cut short types nothing. Either stays behind to
  // catch its late rest.
  if (seq_.size() == 1) keys_.push_back(KeyEscape);
  late_ = true;
}

void KeyDecoder::Settle() {
  if (late_) EndLateRest();
}

void KeyDecoder::EndLateRest() {
  seq_.clear();
  late_ = false;
}

bool KeyDecoder::ContinuesLateRest(unsigned char b) const {
  if (seq_.size() == 1) return b == '[' || b == 'O';
  return b >= 0x20 && b <= 0x7E;  // parameters, intermediates and the final byte
}

void KeyDecoder::FinishSequence() {
  const std::string_view body(seq_.data() + 1, seq_.size() - 1);
  int key = LinuxConsoleFunctionKey(body);
  for (const auto& [text, code] : kSequences) {
    if (text == body) key = code;
  }
  // The late rest of a resolved sequence: its ESC was given already, the rest is dropped.
  if (key && !late_) keys_.push_back(key);
  EndLateRest();
}

void KeyDecoder::FeedByte(unsigned char b) {
  if (discarding_) {
    // The rest of an overlong sequence: up to and with its final byte.
    if (b >= 0x40 && b <= 0x7E) discarding_ = false;
    return;
  }
  if (late_ && !ContinuesLateRest(b)) EndLateRest();
  if (!seq_.empty()) {
    if (seq_.size() == 1 && b != '[' && b != 'O') {
      // Not a sequence: ESC was a key, and this byte is one too.
      seq_.clear();
      keys_.push_back(KeyEscape);
    } else if (b == 27) {
      // A new ESC inside a sequence: the unfinished one is dropped, this one starts.
      seq_.assign(1, '\x1b');
      return;
    } else {
      seq_.push_back(static_cast<char>(b));
      if (SequenceComplete(std::string_view(seq_).substr(1))) {
        FinishSequence();
      } else if (seq_.size() > kLongestSequence) {
        EndLateRest();  // garbage: drop it rather than typing it
        discarding_ = true;
      }
      return;
    }
  }
  const bool afterCr = afterCr_;
  afterCr_ = false;
  switch (b) {
    case 27:
      seq_.assign(1, '\x1b');
      return;
    case '\r':
      keys_.push_back(KeyEnter);
      afterCr_ = true;
      return;
    case '\n':
    case 0:
      if (!afterCr) {
        if (b == '\n') keys_.push_back(KeyEnter);
      }
      return;
    case 127:
      keys_.push_back(KeyBackspace);
      return;
    default:
      keys_.push_back(b);
  }
}

std::string Utf8ToCp437::Feed(std::string_view bytes) {
  std::string out;
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (need_ > 0 && (b & 0xC0) == 0x80) {
      cp_ = (cp_ << 6) | (b & 0x3F);
      if (--need_ == 0) {
        if (const int c = Cp437FromUnicode(cp_); c >= 0) out.push_back(static_cast<char>(c));
      }
      continue;
    }
    need_ = 0;
    if (b < 0x80) {
      out.push_back(ch);
    } else if ((b & 0xE0) == 0xC0) {
      cp_ = b & 0x1F;
      need_ = 1;
    } else if ((b & 0xF0) == 0xE0) {
      cp_ = b & 0x0F;
      need_ = 2;
    } else if ((b & 0xF8) == 0xF0) {
      cp_ = b & 0x07;
      need_ = 3;
    }
  }
  return out;
}

}  // namespace door
