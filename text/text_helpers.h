// Character-aware text helpers on Shift_JIS byte strings, shared by the text
// commands. A character is one byte, or two when the first is a lead byte; a
// lead byte at the very end counts as one character. Every search tries a
// match only at positions reached by stepping whole characters from where it
// began, so a needle never matches across the middle of a double-byte
// character (the trail byte 0x5C of 表 is not a backslash).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/sjis.h"

namespace kiru {

// Commands that build a text by a count from the script refuse results
// beyond this size with their argument error instead of exhausting memory.
constexpr std::size_t kMaxTextBytes = std::size_t{1} << 30;

// Byte offset of the character after the one starting at offset i (i < size).
inline std::size_t CharStep(std::string_view s, std::size_t i) {
  return i + CharLen(s.data() + i, s.data() + s.size());
}

// Number of characters; 0 for the empty text.
std::size_t CharCount(std::string_view text);

// The characters at positions start .. start + count - 1 (positions count
// from 1; positions below 1 do not exist, so they shorten the result).
std::string CharSlice(std::string_view text, std::int64_t start, std::int64_t count);

// Byte position (from 1) of the first occurrence of needle at or after byte
// position start (0 or less means 1), or 0. 0 at once for an empty needle or
// text, or a start beyond the text.
std::size_t FindFrom(std::string_view needle, std::string_view text, std::int64_t start);

// Zero-based form of FindFrom: byte offset of the first occurrence at or
// after offset from, stepping characters from there; npos when none.
std::size_t FindAligned(std::string_view text, std::string_view needle, std::size_t from = 0);

// Character position (from 1) of the first occurrence of needle, or 0.
std::size_t CharIndexOf(std::string_view needle, std::string_view text);

// The text with the first (all = false) or every occurrence of find
// replaced; the search resumes after each inserted replacement.
std::string ReplaceText(std::string_view text, std::string_view find, std::string_view replacement, bool all);

// (before, rest) around the first occurrence of delimiter; the delimiter
// belongs to neither. Not found: (text, "").
std::pair<std::string, std::string> CutAtDelimiter(std::string_view delimiter, std::string_view text);

// Removes bytes below 0x21 at both ends, then the runs of white-space
// characters (full-width space, space, tab, CR, LF) at both ends.
std::string TrimWhiteSpace(std::string_view text);

// Strict integer reading: leading spaces, an optional sign, then decimal
// digits or a hexadecimal number introduced by "$", "x", "X", "0x" or "0X".
// Anything else (a decimal point, trailing text, overflow) gives fallback.
std::int64_t ReadIntegerText(std::string_view text, std::int64_t fallback);

}  // namespace kiru
