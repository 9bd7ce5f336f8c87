// The regular-expression front end: wrapping of plain patterns, subjects
// with zero bytes and lone lead bytes, and the message of the commands when
// the engine cannot be started.
#include <gtest/gtest.h>

#include <string>

#include "fake_host.h"
#include "text/regex.h"
#include "text/regex_commands.h"

namespace kiru {
namespace {

std::string S(std::string_view utf8) { return Utf8ToSjis(utf8); }

TEST(Regex, PlainPatternsAreWrappedWithTheirSlashesEscaped) {
  struct Case {
    std::string pattern, expression;
  } cases[] = {
      {"a/b", "m/a\\/b/"},
      {"a\\/b", "m/a\\/b/"},           // already escaped
      {"main", "m/main/"},             // m followed by a letter is no expression
      {"m/x/i", "m/x/i"},              // already one
      {"m#a/b#", "m#a/b#"},            // any delimiter
      {S("表/"), S("m/表\\/") + "/"},  // the trail byte of 表 escapes nothing
      {"", "m//"},
  };
  for (const auto& c : cases) EXPECT_EQ(AsMatchExpression(c.pattern), c.expression) << c.pattern;
}

TEST(Regex, SubjectsAreByteRanges) {
  TBRegExp re;
  std::string subject("a\0b\0", 4);
  ASSERT_TRUE(re.Match("m/b(\\x00)$/", subject));
  EXPECT_EQ(re.Group(0), std::string("b\0", 2));
  EXPECT_EQ(re.Count(), 2);
  EXPECT_THROW(re.Group(2), EBRegExpError);
  EXPECT_THROW(re.Part(0), EBRegExpError);
  // A lone lead byte at the end is read within the subject.
  EXPECT_TRUE(re.Match("m/a/", std::string("a\x88")));
  EXPECT_FALSE(re.Match("m/./", std::string()));
  EXPECT_EQ(re.Count(), 0);
  std::string s(S("表ソ"));
  re.Translate("tr/\\\\/x/", s);
  EXPECT_EQ(s, S("表ソ"));
}

TEST(Regex, CommandsReportAMissingEngine) {
  TKiruBase::AddLibrary(RegexLibrary());
  test::Interpreter in;
  SetRegexEngineMissingForTest(true);
  in.Run("「abc」を、「b」で、正規表現置換。\r\n"_sj);
  SetRegexEngineMissingForTest(false);
  ASSERT_EQ(in.host.errorLogs.size(), 1u);
  EXPECT_NE(in.host.errorLogs[0].find(
                "\"正規表現置換\"で、Bregexp.dllのエラー。Bregexp.dllがありません。インストールしてください。"_sj),
            std::string::npos);
}

}  // namespace
}  // namespace kiru
