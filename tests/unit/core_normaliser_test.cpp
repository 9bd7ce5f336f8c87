// The source normaliser: the one text form the statement parser reads.
#include <gtest/gtest.h>

#include "fake_host.h"

namespace kiru {
namespace {

// A fresh test interpreter per call keeps state from leaking between cases, and Normalise rewrites
// the text in place.
std::string Normalised(std::string_view program) {
  test::Interpreter in;
  std::string text(program);
  in.k.Normalise(text);
  return text;
}

// Each CRLF outside a string is followed by the number of the line it ended and a colon; the first
// line has none. Comments are dropped but keep their line breaks, and a CRLF inside a string gets
// no marker yet still counts, which is why "c" follows "2:".
TEST(Normalise, OutputShape) {
  const struct {
    const char* what;
    std::string_view in, out;
  } cases[] = {
      {"brackets become quotes, 。 a separator", "「こんにちは」と言う。\r\n"_sj, "\"こんにちは\"と言う;\r\n1:"_sj},
      {"first line has no number", "A=1\r\nB=2\r\n", "A=1\r\n1:B=2\r\n2:"},
      {"a lone LF is no line break", "A\nB\r\n", "A\nB\r\n1:"},
      {"full-width outside strings only", "１２３「１２３」\r\n"_sj, "123\"１２３\"\r\n1:"_sj},
      {"letters, symbols, 、", "ＡＢｃ≠≦、（）"_sj, "ABc<><=,()"},
      {"「 and 」 both end a string", "「a「b」c」"_sj, "\"a\"b\"c\""},
      {"doubled back quote stays in the string", "『a』』b』"_sj, "`a``b`"},
      {"ASCII doubled back quote", "`a``b`", "`a``b`"},
      {"line comments keep their line numbers", "A=1'x\r\nB=2※y\r\nC=3//z\r\n"_sj, "A=1\r\n1:B=2\r\n2:C=3\r\n3:"},
      {"full-width second slash is no comment", "1／／2"_sj, "1//2"},
      {"brace comment over three lines", "a{x\r\ny\r\nz}b\r\n", "a\r\n1:\r\n2:b\r\n3:"},
      {"a lone } disappears", "a}b", "ab"},
      {"line break in a string is plain", "「a\r\nb」\r\nc\r\n"_sj, "\"a\r\nb\"\r\n2:c\r\n3:"},
      {"escaped quote does not end a string", "\"a\\\"b\"c", "\"a\\\"b\"c"},
      {"escape keeps the raw next character", "「a\\」b」"_sj, "\"a\\」b\""_sj},
      {"comment markers inside strings stay", "「'x//y{z}」"_sj, "\"'x//y{z}\""},
      {"quotes inside comments are ignored", "a{「}b'」\r\nc\r\n"_sj, "ab\r\n1:c\r\n2:"},
      {"full-width inside a back-quote string stays", "『１』"_sj, "`１`"_sj},
      {"half-width corner brackets", "\xA2x\xA3", "\"x\""},
      {"lead byte at the very end", "a\x82", "a\x82"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Normalised(c.in), c.out);
  }
}

// An unclosed brace or string throws EKiru naming t.krn, the line where the unclosed part began,
// and at most 20 bytes from there.
TEST(Normalise, UnclosedStatesAreErrors) {
  const struct {
    const char* what;
    std::string_view in, message;
    int line;
  } cases[] = {
      {"brace", "a\r\n{abc\r\n", "[エラー] t.krn(2行目): { }が対応していません。『abc\r\n』の近く"_sj, 2},
      {"double quote", "a\r\nb「こんにちは\r\n"_sj,
       "[エラー] t.krn(2行目): 「」または\"\"が対応していません。『こんにちは\r\n』の近く"_sj, 2},
      {"back quote", "『abc"_sj, "[エラー] t.krn(1行目): 『』または''''が対応していません。『abc』の近く"_sj, 1},
      {"excerpt of 20 bytes", "\"abcdefghijklmnopqrstuvwxyz",
       "[エラー] t.krn(1行目): 「」または\"\"が対応していません。『abcdefghijklmnopqrst』の近く"_sj, 1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::Interpreter in;
    std::string text(c.in);
    try {
      in.k.Normalise(text);
      ADD_FAILURE() << "no error";
    } catch (const EKiru& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    // The text is compared after the throw, so Normalise must leave it untouched when it fails.
    EXPECT_EQ(text, c.in) << "the text stays as it was";
    EXPECT_TRUE(in.k.pos.none());
    // lineNo is left at the line the message reports.
    EXPECT_EQ(in.k.lineNo, c.line);
  }
}

// Unlike Normalise, Convert maps full-width characters inside 「」 too, and the ' after the string
// starts no comment.
TEST(Convert, MapsEveryCharacterIgnoringStrings) {
  test::Interpreter in;
  EXPECT_EQ(in.k.Convert("「Ａ＝１」'ｂ　"_sj), "\"A=1\"'b ");
}

}  // namespace
}  // namespace kiru
