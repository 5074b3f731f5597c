// The length-prefixed text of every record (strN): one length byte, then N bytes of CP437.
// Only the first Length bytes count; the bytes behind them are whatever the writer's buffer held
// and are carried along unchanged, because files written elsewhere must come back byte for byte.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

template <std::size_t N>
struct PStr {
  static_assert(N >= 1 && N <= 255, "the length byte counts at most 255 characters");
  static constexpr std::size_t Capacity = N;

  std::uint8_t Length;  // characters in use, 0..N (a damaged file may hold more)
  char Bytes[N];        // the characters; those past Length are kept as found

  // The text in use. A length byte above N is read as N, so a damaged record never reads past.
  [[nodiscard]] std::string_view View() const { return {Bytes, std::min<std::size_t>(Length, N)}; }
  [[nodiscard]] std::string Str() const { return std::string(View()); }
  [[nodiscard]] bool Empty() const { return View().empty(); }

  // Writes the text, cut to N characters; the bytes behind the new length stay as they were.
  void Set(std::string_view text) {
    const std::size_t n = std::min(text.size(), N);
    if (n > 0) std::memmove(Bytes, text.data(), n);
    Length = static_cast<std::uint8_t>(n);
  }

  // The text as a caller reads it: upper-case compare as the alias test does (ASCII letters only).
  [[nodiscard]] bool EqualsIgnoreCase(std::string_view other) const {
    const std::string_view mine = View();
    if (mine.size() != other.size()) return false;
    for (std::size_t i = 0; i < mine.size(); ++i) {
      if (UpperAscii(mine[i]) != UpperAscii(other[i])) return false;
    }
    return true;
  }

  friend bool operator==(const PStr& a, std::string_view b) { return a.View() == b; }
  template <std::size_t M>
  friend bool operator==(const PStr& a, const PStr<M>& b) {
    return a.View() == b.View();
  }

 private:
  static constexpr char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
};

// Only public data members count for the layout; the private helper is a static function.
static_assert(sizeof(PStr<1>) == 2 && sizeof(PStr<15>) == 16 && sizeof(PStr<255>) == 256);
static_assert(alignof(PStr<20>) == 1);
static_assert(std::is_standard_layout_v<PStr<20>> && std::is_trivially_copyable_v<PStr<20>>);

using Str12 = PStr<12>;
using Str14 = PStr<14>;
using Str15 = PStr<15>;
using Str20 = PStr<20>;
using Str30 = PStr<30>;
using Str255 = PStr<255>;
