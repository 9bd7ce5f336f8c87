// Shift_JIS (code page 932) basics shared by the whole runtime, and the _sj
// literal that turns the UTF-8 string literals of the sources into
// Shift_JIS bytes at compile time: "言う"_sj is a std::string_view of the
// two double-byte characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kiru {

constexpr bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Length of the character starting at p (1 or 2); a lead byte at the very
// end counts as a one-byte character.
inline std::size_t CharLen(const char* p, const char* end) {
  return (IsLead(static_cast<unsigned char>(*p)) && p + 1 < end) ? 2 : 1;
}

namespace sjdetail {

struct Pair {
  std::uint32_t uni;
  std::uint16_t sj;
};

inline constexpr Pair kTable[] = {
#include "cp932_table.inc"
};

// Code page 932 bytes for one code point, or 0 when it has none.
constexpr std::uint32_t Encode(std::uint32_t u) {
  if (u < 0x80) return u;
  if (u >= 0xFF61 && u <= 0xFF9F) return u - 0xFF61 + 0xA1;
  std::size_t lo = 0, hi = sizeof(kTable) / sizeof(kTable[0]);
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (kTable[mid].uni < u)
      lo = mid + 1;
    else
      hi = mid;
  }
  return (lo < sizeof(kTable) / sizeof(kTable[0]) && kTable[lo].uni == u) ? kTable[lo].sj : 0;
}

// Decodes one UTF-8 sequence at s[i]; advances i.
constexpr std::uint32_t NextCodePoint(const char* s, std::size_t n, std::size_t& i) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
  std::uint32_t u = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
  ++i;
  for (int k = 0; k < extra && i < n; ++k, ++i) u = (u << 6) | (b(i) & 0x3F);
  return u;
}

// Converts UTF-8 to code page 932; returns the length written (out may be
// null to measure). Characters without a code become "?".
constexpr std::size_t Convert(const char* s, std::size_t n, char* out) {
  std::size_t len = 0;
  for (std::size_t i = 0; i < n;) {
    std::uint32_t c = Encode(NextCodePoint(s, n, i));
    if (c == 0 && s[i - 1] != 0) c = '?';
    if (c > 0xFF) {
      if (out) out[len] = static_cast<char>(c >> 8);
      ++len;
    }
    if (out) out[len] = static_cast<char>(c & 0xFF);
    ++len;
  }
  return len;
}

template <std::size_t N>
struct Utf8 {
  char s[N];
  constexpr Utf8(const char (&a)[N]) {
    for (std::size_t i = 0; i < N; ++i) s[i] = a[i];
  }
};

template <Utf8 L>
struct Holder {
  static constexpr std::size_t size = Convert(L.s, sizeof(L.s) - 1, nullptr);
  struct Bytes {
    char b[size + 1];
  };
  static constexpr Bytes bytes = [] {
    Bytes r{};
    Convert(L.s, sizeof(L.s) - 1, r.b);
    return r;
  }();
};

}  // namespace sjdetail

template <sjdetail::Utf8 L>
constexpr std::string_view operator""_sj() {
  return {sjdetail::Holder<L>::bytes.b, sjdetail::Holder<L>::size};
}

// Runtime UTF-8 to code page 932 with the same table (used by tests and
// tools; the runtime itself converts at its edges with iconv).
inline std::string Utf8ToSjis(std::string_view s) {
  std::string out(sjdetail::Convert(s.data(), s.size(), nullptr), '\0');
  sjdetail::Convert(s.data(), s.size(), out.data());
  return out;
}

}  // namespace kiru
