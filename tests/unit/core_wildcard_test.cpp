// The wildcard matcher: whole-text and prefix matches, captures, bracket
// sets, the pattern errors, subjects taken as plain characters, and stars
// that stay linear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/sjis.h"
#include "text/wildcard.h"

namespace kiru {
namespace {

struct WholeCase {
  std::string_view subject, pattern;
  bool match;
};

TEST(Wildcard, WholeTextMatches) {
  const WholeCase cases[] = {
      {"abc", "a?c", true},
      {"abc", "a*", true},
      {"abc", "*c", true},
      {"abc", "a#c", false},
      {"a5c", "a#c", true},
      {"aXa", "*a", false},  // the star stops at the first a
      {"XaY", "*a*", true},
      {"a.txt.txt", "*.txt", false},
      {"x12", "[!0-9]*", true},
      {"1x", "[!0-9]*", false},
      {"123円"_sj, "[*0-9]円"_sj, true},
      {"12x円"_sj, "[*0-9]円"_sj, false},
      {"abc12x", "abc[*0-9]", false},
      {"d", "[+a-c]d", false},
      {"abd", "[+a-c]d", true},
      {"火曜"_sj, "[=月|火]曜"_sj, true},
      {"水曜"_sj, "[=月|火]曜"_sj, false},
      {"曜"_sj, "[=|月]曜"_sj, true},  // an empty alternative takes nothing
      {"a*c", "a\\*c", true},
      {"abc", "a\\*c", false},
      {"a*c", "a?c", true},
      {"\r\n", "\\n", true},
      {"\t", "\\t", true},
      {"a", "a\\", true},  // a trailing backslash gives no item
      {"\n", "[\\n]", true},
      {"n", "[\\n]", true},  // the n after the backslash is a member too
      {"表"_sj, "[表]"_sj, true},
      {"あ"_sj, "[ぁ-ん]"_sj, true},
      {"ア"_sj, "[ぁ-ん]"_sj, false},
      {"", "*", true},
      {"", "?", false},
      {"", "?*", true},  // the star returns to the end
  };
  for (const auto& c : cases)
    EXPECT_EQ(WildcardMatch(c.subject, c.pattern), c.match) << c.subject << " / " << c.pattern;
}

// Backslashes, brackets and line breaks in the data are data.
TEST(Wildcard, SubjectIsPlainCharacters) {
  const WholeCase cases[] = {
      {"a\\b", "a?b", true},   {"a\\nb", "a??b", true}, {"[x]", "???", true}, {"[x]", "[[]x]", true},
      {"(1)", "(?)#)", false}, {"a\\", "a?", true},     {"\\n", "*", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WildcardMatch(c.subject, c.pattern), c.match) << c.subject << " / " << c.pattern;
}

TEST(Wildcard, PrefixMatchWithCaptures) {
  std::string matched, rest;
  std::vector<std::string> captures;
  ASSERT_TRUE(WildcardPrefixMatch("(#*)年"_sj, "2003年12月"_sj, matched, rest, captures));
  EXPECT_EQ(matched, "2003年"_sj);
  EXPECT_EQ(rest, "12月"_sj);
  EXPECT_EQ(captures, std::vector<std::string>{"2003"});

  ASSERT_TRUE(WildcardPrefixMatch("(*)-(*)", "ab-cd-ef", matched, rest, captures));
  EXPECT_EQ(captures, (std::vector<std::string>{"ab", "cd-ef"}));
  EXPECT_EQ(rest, "");

  // A capture in the data is not a pattern item.
  ASSERT_TRUE(WildcardPrefixMatch("x(*)", "x(\\)y", matched, rest, captures));
  EXPECT_EQ(captures, std::vector<std::string>{"(\\)y"});

  EXPECT_FALSE(WildcardPrefixMatch("x*", "abc", matched, rest, captures));
  EXPECT_TRUE(matched.empty() && rest.empty() && captures.empty());
}

TEST(Wildcard, AlternativesAreTriedShortestLast) {
  std::string matched, rest;
  std::vector<std::string> captures;
  // lengths 1, 2, 3 are tried in the order 1, 3, 2
  ASSERT_TRUE(WildcardPrefixMatch("[=a|ab|abc]", "abcd", matched, rest, captures));
  EXPECT_EQ(matched, "a");
  // lengths 3, 1, 2 are tried in the order 3, 2, 1
  ASSERT_TRUE(WildcardPrefixMatch("[=abc|a|ab]", "abcd", matched, rest, captures));
  EXPECT_EQ(matched, "abc");
}

TEST(Wildcard, PatternErrors) {
  try {
    WildcardMatch("a", "[*a]*");
    FAIL();
  } catch (const ETextEngine& e) {
    EXPECT_EQ(e.Message(), "ワイルドカード[*...]に続けてワイルドカードを書くことは出来ません。"_sj);
  }
  try {
    WildcardMatch("a", "[\\x]");
    FAIL();
  } catch (const ETextEngine& e) {
    EXPECT_EQ(e.Message(), "ワイルドカードの[ ]中で\\記号を使うときは、\\t,\\nしか許されていません。"_sj);
  }
  EXPECT_NO_THROW(WildcardMatch("a", "[*表]"_sj));  // 表 ends in 0x5C
  EXPECT_NO_THROW(WildcardMatch("a", "[*a](b)"));
}

// Without memoising, each star would retry the rest at every position.
TEST(Wildcard, ManyStarsStayLinear) {
  std::string as(5000, 'a');
  EXPECT_FALSE(WildcardMatch(as, "*a*a*a*b"));
  EXPECT_TRUE(WildcardMatch(as + "b", "*a*a*a*b"));
  std::string pattern;
  for (int i = 0; i < 200; ++i) pattern += "*a";
  EXPECT_FALSE(WildcardMatch(as, pattern + "*b"));
  TWildcard reused("*a*b");
  for (int i = 0; i < 1000; ++i) EXPECT_TRUE(reused.Match(as + "b"));
}

}  // namespace
}  // namespace kiru
