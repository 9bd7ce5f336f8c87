/*
 * Implements the Shift_JIS-aware helpers: counting and slicing by character, searching, replacing,
 * cutting, trimming and strict integer reading. All searches go through FindAligned, which accepts
 * a match only at an offset reached by CharStep from where the search began. FindFrom,
 * CharIndexOf, ReplaceText and CutAtDelimiter therefore share that boundary rule. Positions given
 * to scripts count from 1, with 0 for not found, while FindAligned is zero-based and uses npos.
 */
#include "text/text_helpers.h"

#include <cstring>
#include <limits>

namespace kiru {

std::size_t CharCount(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); i = CharStep(text, i)) ++n;
  return n;
}

std::string CharSlice(std::string_view text, std::int64_t start, std::int64_t count) {
  if (count <= 0 || text.empty()) return {};
  // The last wanted position, saturated so that huge counts cannot overflow.
  std::int64_t last = start > std::numeric_limits<std::int64_t>::max() - (count - 1)
                          ? std::numeric_limits<std::int64_t>::max()
                          : start + (count - 1);
  // Example: start -1 and count 3 give last 1, so only the first character comes back; the first
  // loop below does not run because pos is already past start.
  if (last < 1) return {};
  std::int64_t pos = 1;
  std::size_t i = 0;
  // If the text ends before position start, from equals the size and the result is empty.
  for (; i < text.size() && pos < start; ++pos) i = CharStep(text, i);
  std::size_t from = i;
  for (; i < text.size() && pos <= last; ++pos) i = CharStep(text, i);
  return std::string(text.substr(from, i - from));
}

// Candidates for the needle's first byte are found with memchr; the stepping
// position follows them, so the text is walked once and a candidate counts
// only when it falls on a character boundary.
std::size_t FindAligned(std::string_view text, std::string_view needle, std::size_t from) {
  if (needle.empty() || from >= text.size() || needle.size() > text.size() - from) return std::string_view::npos;
  const std::size_t lastStart = text.size() - needle.size();
  const char* base = text.data();
  std::size_t i = from;
  while (i <= lastStart) {
    // The search stops at lastStart, so every candidate leaves room for the whole needle.
    const void* hit = std::memchr(base + i, needle[0], lastStart - i + 1);
    if (!hit) break;
    std::size_t c = static_cast<const char*>(hit) - base;
    while (i < c) i = CharStep(text, i);
    if (i == c && std::memcmp(base + c, needle.data(), needle.size()) == 0) return c;
    if (i == c) i = CharStep(text, i);
  }
  return std::string_view::npos;
}

std::size_t FindFrom(std::string_view needle, std::string_view text, std::int64_t start) {
  if (needle.empty() || text.empty()) return 0;
  if (start > static_cast<std::int64_t>(text.size())) return 0;
  // Example: start 3 searches from byte offset 2. Stepping begins at that offset even if it falls
  // inside a double-byte character.
  std::size_t from = start <= 1 ? 0 : static_cast<std::size_t>(start - 1);
  std::size_t at = FindAligned(text, needle, from);
  return at == std::string_view::npos ? 0 : at + 1;
}

std::size_t CharIndexOf(std::string_view needle, std::string_view text) {
  std::size_t at = FindAligned(text, needle, 0);
  if (at == std::string_view::npos) return 0;
  // Example: needle "a" in 表a is found at byte offset 2, the prefix holds one character, and the
  // result is 2.
  return CharCount(text.substr(0, at)) + 1;
}

std::string ReplaceText(std::string_view text, std::string_view find, std::string_view replacement, bool all) {
  std::size_t at = FindAligned(text, find, 0);
  // An empty find is never found, so the text comes back unchanged.
  if (at == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size() + (replacement.size() > find.size() ? replacement.size() - find.size() : 0));
  std::size_t done = 0;
  while (at != std::string_view::npos) {
    out.append(text, done, at - done);
    out.append(replacement);
    done = at + find.size();
    if (!all) break;
    // The search resumes in the original text, so text inserted by a replacement is never
    // searched.
    at = FindAligned(text, find, done);
  }
  out.append(text, done);
  return out;
}

std::pair<std::string, std::string> CutAtDelimiter(std::string_view delimiter, std::string_view text) {
  std::size_t at = FindAligned(text, delimiter, 0);
  // An empty delimiter is never found either, so it also gives (text, "").
  if (at == std::string_view::npos) return {std::string(text), std::string()};
  return {std::string(text.substr(0, at)), std::string(text.substr(at + delimiter.size()))};
}

namespace {

constexpr std::string_view kWideSpace = "\x81\x40";

// Length of the white-space character at i (full-width space, space, tab,
// CR, LF), or 0.
std::size_t WhiteAt(std::string_view s, std::size_t i) {
  char c = s[i];
  if (c == ' ' || c == '\t' || c == '\r' || c == '\n') return 1;
  return s.substr(i, 2) == kWideSpace ? 2 : 0;
}

}  // namespace

std::string TrimWhiteSpace(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) < 0x21) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) < 0x21) text.remove_suffix(1);
  std::size_t i = 0;
  // begin ends up at the first character that is not white space.
  for (std::size_t w; i < text.size() && (w = WhiteAt(text, i)) != 0;) i += w;
  std::size_t begin = i, end = i;
  while (i < text.size()) {
    std::size_t w = WhiteAt(text, i);
    i = w ? i + w : CharStep(text, i);
    // end moves only past characters that are not white space, so trailing full-width spaces fall
    // outside the result.
    if (!w) end = i;
  }
  return std::string(text.substr(begin, end - begin));
}

namespace {

int DigitValue(char c, int base) {
  int v = c >= '0' && c <= '9'   ? c - '0'
          : c >= 'a' && c <= 'f' ? c - 'a' + 10
          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                 : 99;
  return v < base ? v : -1;
}

// The length of the hexadecimal prefix at the start of s ("$", "x", "X",
// "0x", "0X"), or 0.
std::size_t HexPrefix(std::string_view s) {
  if (!s.empty() && (s[0] == '$' || s[0] == 'x' || s[0] == 'X')) return 1;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return 2;
  return 0;
}

}  // namespace

std::int64_t ReadIntegerText(std::string_view text, std::int64_t fallback) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  std::size_t prefix = HexPrefix(text);
  int base = prefix ? 16 : 10;
  text.remove_prefix(prefix);
  // "+" or "$" alone gives fallback. "-$10" gives -16 because the sign comes before the prefix.
  if (text.empty()) return fallback;
  // Accumulate the magnitude as unsigned so that the most negative value
  // still fits.
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  std::uint64_t v = 0;
  for (char c : text) {
    int d = DigitValue(c, base);
    // The digit is rejected when v * base + d would exceed limit, so "-9223372036854775808" is
    // still accepted.
    if (d < 0 || v > (limit - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base)) return fallback;
    v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
  }
  // 0 - v wraps modulo 2^64, and converting that to int64_t gives the negative value, including
  // the minimum for v = 2^63.
  return negative ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
}

}  // namespace kiru
