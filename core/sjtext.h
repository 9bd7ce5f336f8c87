// Small Shift_JIS-aware text helpers the core uses on words.
#pragma once

#include <string>
#include <string_view>

#include "sjis.h"

namespace kiru {

// Offset of the last character of s (a lone lead byte at the end counts
// as one character); s.size() when s is empty.
inline std::size_t LastCharOffset(std::string_view s) {
  std::size_t i = 0, last = s.size();
  while (i < s.size()) {
    last = i;
    i += CharLen(s.data() + i, s.data() + s.size());
  }
  return last;
}

inline std::string_view LastChar(std::string_view s) {
  std::size_t k = LastCharOffset(s);
  return k < s.size() ? s.substr(k) : std::string_view();
}

// True when s ends with suffix and the suffix starts on a character
// boundary of s.
inline bool EndsWithChars(std::string_view s, std::string_view suffix) {
  if (suffix.size() > s.size() || s.substr(s.size() - suffix.size()) != suffix) return false;
  std::size_t want = s.size() - suffix.size(), i = 0;
  while (i < want) i += CharLen(s.data() + i, s.data() + s.size());
  return i == want;
}

inline bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Splits a text into lines at CR LF, LF or CR; a final line break does not
// start another line.
template <class F>
void ForEachLine(std::string_view text, F f) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t e = i;
    while (e < text.size() && text[e] != '\r' && text[e] != '\n') ++e;
    f(text.substr(i, e - i));
    if (e < text.size() && text[e] == '\r') {
      ++e;
      if (e < text.size() && text[e] == '\n') ++e;
    } else if (e < text.size()) {
      ++e;
    }
    i = e;
  }
}

// Blanks and control characters trimmed at both ends.
inline std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// Folder part of a path including its last separator ("/" or a "\" that
// is not a trail byte); empty when there is none.
inline std::size_t FolderEnd(std::string_view path) {
  std::size_t end = 0, i = 0;
  while (i < path.size()) {
    std::size_t n = CharLen(path.data() + i, path.data() + path.size());
    if (n == 1 && (path[i] == '/' || path[i] == '\\')) end = i + 1;
    i += n;
  }
  return end;
}

}  // namespace kiru
