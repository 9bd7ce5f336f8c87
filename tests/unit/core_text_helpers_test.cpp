// The Shift_JIS text helpers: case tables, the double-byte traps (表, ソ
// and 能 end in the byte 0x5C) and random bytes checked against a
// brute-force model.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/sjis.h"
#include "text/text_helpers.h"

namespace kiru {
namespace {

std::string S(std::string_view utf8) { return Utf8ToSjis(utf8); }

TEST(TextHelpers, TrapCharactersEndInBackslash) {
  for (auto c : {"表", "ソ", "能"}) EXPECT_EQ(S(c).back(), '\\') << c;
}

TEST(TextHelpers, CharCountAndSlice) {
  struct Case {
    const char* text;
    std::int64_t start, count;
    const char* slice;
  } cases[] = {
      {"あいうえお", 2, 3, "いうえ"}, {"あいうえお", 0, 3, "あい"},
      {"あいうえお", -5, 3, ""},      {"あいうえお", 4, 99, "えお"},
      {"あいうえお", 6, 1, ""},       {"あいうえお", 1, 0, ""},
      {"aあb", 2, 1, "あ"},           {"", 1, 5, ""},
      {"表ソ能x", 2, 2, "ソ能"},
  };
  for (const auto& c : cases) {
    // Positions count from 1 and the range [start, start+count) is kept where characters exist: 0
    // and 3 cover positions 0 to 2 and so give あい.
    EXPECT_EQ(CharSlice(S(c.text), c.start, c.count), S(c.slice)) << c.text << " " << c.start << " " << c.count;
  }
  EXPECT_EQ(CharCount(S("あいうabc")), 6u);
  EXPECT_EQ(CharCount(""), 0u);
  EXPECT_EQ(CharCount("a\x88"), 2u);  // a lead byte at the end counts as a character
  EXPECT_EQ(CharSlice("a\x88", 2, 1), "\x88");
  // Start and count at the int64 extremes must not wrap: 2 with INT64_MAX still gives every
  // character from the second on.
  EXPECT_EQ(CharSlice("abc", INT64_MAX, INT64_MAX), "");
  EXPECT_EQ(CharSlice("abc", INT64_MIN, INT64_MAX), "");
  EXPECT_EQ(CharSlice("abc", 2, INT64_MAX), "bc");
}

TEST(TextHelpers, SearchesStayOnCharacterBoundaries) {
  struct Case {
    const char* needle;
    const char* text;
    std::int64_t start;
    std::size_t bytePos, charPos;
  } cases[] = {
      // The trail byte of 表 is no backslash; the real one after ソ is.
      {"\\", "表", 1, 0, 0},
      {"\\", "ソ\\", 1, 3, 2},
      // A needle across the middle of 能.
      {"\\n", "能n", 1, 0, 0},
      {"い", "あいう", 1, 3, 2},
      {"b", "aあb", 1, 4, 3},
      // The start leaves out the first occurrence; beyond the text finds none.
      {"a", "aaa", 2, 2, 1},
      {"a", "aaa", 0, 1, 1},
      {"a", "aaa", 4, 0, 1},
      {"", "abc", 1, 0, 0},
      {"abcd", "abc", 1, 0, 0},
  };
  for (const auto& c : cases) {
    std::string n = S(c.needle), t = S(c.text);
    EXPECT_EQ(FindFrom(n, t, c.start), c.bytePos) << c.needle << " in " << c.text;
    EXPECT_EQ(CharIndexOf(n, t), c.charPos) << c.needle << " in " << c.text;
  }
  EXPECT_EQ(FindFrom("\x5C\x83", "\x83\x5C\x83\x5C", 1), 0u);  // straddles the two ソ
  // Stepping begins where the search begins: from the trail byte of 表 the
  // 0x5C itself is a candidate.
  EXPECT_EQ(FindFrom("\\", S("表"), 2), 2u);
}

TEST(TextHelpers, ReplaceAndCut) {
  struct Case {
    const char* text;
    const char* find;
    const char* with;
    bool all;
    const char* result;
  } cases[] = {
      {"aaa", "a", "aa", true, "aaaaaa"},   {"aaa", "a", "b", false, "baa"},   {"abc", "", "x", true, "abc"},
      {"表示\\", "\\", "/", true, "表示/"}, {"ソソ", "\\", "/", true, "ソソ"}, {"abab", "ab", "", true, ""},
  };
  // The replacement text is not searched again, so replacing a by aa in aaa gives six a's; an
  // empty search text changes nothing.
  for (const auto& c : cases) EXPECT_EQ(ReplaceText(S(c.text), S(c.find), S(c.with), c.all), S(c.result)) << c.text;

  using P = std::pair<std::string, std::string>;
  // The delimiter comes first; the text is cut at its first occurrence, and a missing or empty
  // delimiter leaves the whole text in the first part.
  EXPECT_EQ(CutAtDelimiter("=", "key=value"), P("key", "value"));
  EXPECT_EQ(CutAtDelimiter("#", "key=value"), P("key=value", ""));
  EXPECT_EQ(CutAtDelimiter("", "abc"), P("abc", ""));
  EXPECT_EQ(CutAtDelimiter("\\", S("表\\x")), P(S("表"), "x"));
}

TEST(TextHelpers, TrimWhiteSpace) {
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {
      {"　 abc　\r\n", "abc"}, {"a　b", "a　b"}, {"\t\x01x\x02 ", "x"}, {"　", ""}, {"", ""}, {"x\x01　", "x\x01"},
  };
  // Spaces, full-width spaces and control bytes go from both ends; in the last case only the
  // full-width space is cut and the 0x01 before it stays.
  for (const auto& c : cases) EXPECT_EQ(TrimWhiteSpace(S(c.text)), S(c.result)) << c.text;
  // The bytes 0x81 0x40 at the end are no full-width space when 0x81 is a
  // trail byte.
  EXPECT_EQ(TrimWhiteSpace("\x88\x81\x40"), "\x88\x81\x40");
}

TEST(TextHelpers, ReadIntegerText) {
  struct Case {
    const char* text;
    std::int64_t value;
  } cases[] = {
      {"12", 12},
      {"  -7", -7},
      {"+3", 3},
      {"$FF", 255},
      {"x1f", 31},
      {"0X10", 16},
      {"-$10", -16},
      {"1.5", -1},
      {"12 ", -1},
      {"", -1},
      {"$", -1},
      {"0x", -1},
      {"abc", -1},
      {"９", -1},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", -1},
      {"$G", -1},
  };
  // Leading spaces, a sign and a $, x or 0x prefix are read; any other byte, trailing space,
  // full-width digits or a value beyond int64 gives the default -1.
  for (const auto& c : cases) EXPECT_EQ(ReadIntegerText(S(c.text), -1), c.value) << c.text;
}

// ------------------------------------------------------------ random bytes

std::vector<std::size_t> Boundaries(const std::string& t) {
  // The brute-force model of character starts: a lead byte takes the byte after it, except at the
  // end, where it stands alone.
  std::vector<std::size_t> b;
  for (std::size_t i = 0; i < t.size();) {
    b.push_back(i);
    i += (IsLead(static_cast<unsigned char>(t[i])) && i + 1 < t.size()) ? 2 : 1;
  }
  return b;
}

std::size_t NaiveFind(const std::string& needle, const std::string& text) {
  if (needle.empty()) return std::string::npos;
  for (std::size_t b : Boundaries(text))
    if (text.compare(b, needle.size(), needle) == 0 && b + needle.size() <= text.size()) return b;
  return std::string::npos;
}

// Bytes drawn mostly from the troublesome ones: lead bytes, 0x5C, "a",
// white space, full-width-space halves.
std::string RandomText(std::mt19937& rng, std::size_t maxLen) {
  // Bytes likely to trip the helpers; pick runs one past the pool, and that extra value draws any
  // byte, so about one byte in fifteen is uniform.
  static const unsigned char kPool[] = {0x81, 0x40, 0x5C, 0x83, 0x94, 0x95, 'a',
                                        ' ',  '\r', '\n', 0x00, 0xE0, 0xFC, 0xA0};
  std::uniform_int_distribution<std::size_t> len(0, maxLen);
  std::uniform_int_distribution<int> pick(0, sizeof(kPool)), any(0, 255);
  std::string s(len(rng), '\0');
  for (char& c : s) {
    int k = pick(rng);
    c = static_cast<char>(k == sizeof(kPool) ? any(rng) : kPool[k]);
  }
  return s;
}

TEST(TextHelpers, RandomBytesAgreeWithBruteForce) {
  std::mt19937 rng(20240611);
  for (int iter = 0; iter < 4000; ++iter) {
    std::string t = RandomText(rng, 24), n = RandomText(rng, 3), r = RandomText(rng, 3);
    auto bounds = Boundaries(t);
    ASSERT_EQ(CharCount(t), bounds.size());

    std::string joined;
    // Slicing one character at each position from 0 to two past the last must give back the text,
    // since positions outside it give nothing.
    for (std::size_t p = 0; p <= bounds.size() + 1; ++p) joined += CharSlice(t, static_cast<std::int64_t>(p), 1);
    ASSERT_EQ(joined, t);

    std::size_t at = NaiveFind(n, t);
    // Searching from 1 must find the model's first match as a 1-based byte position, and its
    // character index must be the number of boundaries before it plus one.
    ASSERT_EQ(FindFrom(n, t, 1), at == std::string::npos ? 0 : at + 1);
    std::size_t charPos = 0;
    if (at != std::string::npos)
      while (bounds[charPos] != at) ++charPos;
    ASSERT_EQ(CharIndexOf(n, t), at == std::string::npos ? 0 : charPos + 1);

    auto [before, rest] = CutAtDelimiter(n, t);
    // When the needle is found, its first occurrence splits the text; otherwise the whole text
    // comes back in the first part.
    ASSERT_EQ(at == std::string::npos ? before : before + n + rest, t);

    // Replacing the needle by itself must leave the text unchanged.
    ASSERT_EQ(ReplaceText(t, n, n, true), t);
    std::string once = ReplaceText(t, n, r, false);
    ASSERT_EQ(once, at == std::string::npos ? t : t.substr(0, at) + r + t.substr(at + n.size()));

    std::string trimmed = TrimWhiteSpace(t);
    // The trimmed text is part of the original and starts with neither ASCII white space nor the
    // full-width space 0x81 0x40.
    ASSERT_NE(t.find(trimmed), std::string::npos);
    if (!trimmed.empty()) {
      ASSERT_EQ(std::string_view(" \t\r\n").find(trimmed[0]), std::string_view::npos);
      ASSERT_NE(trimmed.substr(0, 2), "\x81\x40");
    }

    std::int64_t start = std::uniform_int_distribution<std::int64_t>(-3, 30)(rng);
    // From any start, even a negative one or one beyond the text, a nonzero result must point at
    // an occurrence of the needle.
    std::size_t from = FindFrom(n, t, start);
    if (from) {
      ASSERT_EQ(t.compare(from - 1, n.size(), n), 0);
    }
    (void)ReadIntegerText(t, 0);
  }
}

}  // namespace
}  // namespace kiru
