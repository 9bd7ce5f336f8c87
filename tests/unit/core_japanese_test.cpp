// Japanese conversions: the width, kana and case tables against the
// Unicode characters they stand for, JIS and EUC-JP round trips of every
// code page 932 character with a JIS code, 〓 for the rest, detection,
// Base64 and the MIME header helpers, and random bytes through everything.
#include <gtest/gtest.h>

#include <random>

#include "core/sjis.h"
#include "system/encoding.h"
#include "text/japanese.h"

namespace kiru {
namespace {

// ESC $ B opens JIS X 0208 double-byte mode and ESC ( J returns to single bytes; the converters
// are expected to wrap each run of double-byte characters in exactly these two escapes.
const std::string kOpen = "\x1B$B", kClose = "\x1B(J";

// A code above 0xFF is written lead byte first, so 0x82A0 gives "\x82\xA0"; a code up to 0xFF
// gives one byte, which makes Sj(0) a single NUL byte, not an empty text.
std::string Sj(unsigned code) {
  std::string s;
  if (code > 0xFF) s.push_back(static_cast<char>(code >> 8));
  s.push_back(static_cast<char>(code & 0xFF));
  return s;
}

// The code points of a Shift_JIS text, decoded by iconv.
std::u32string Uni(std::string_view sjis) {
  std::string u = SjisToUtf8(sjis);
  std::u32string out;
  // The loop has no increment of its own; NextCodePoint must move i past each UTF-8 sequence.
  for (std::size_t i = 0; i < u.size();) out.push_back(sjdetail::NextCodePoint(u.data(), u.size(), i));
  return out;
}

// The one code point of a character; 0 when the code holds no character.
char32_t CodePoint(std::string_view sjis) {
  std::u32string u = Uni(sjis);
  // A text that decodes to more than one code point, or to U+FFFD, counts as no character, so a
  // lone lead byte gives 0.
  return u.size() == 1 && u[0] != 0xFFFD ? u[0] : 0;
}

// Every two-byte code of code page 932 that holds a character.
std::vector<unsigned> DoubleByteCharacters() {
  // Each lead byte that IsLead accepts is paired with every trail byte 0x40-0xFC except 0x7F, and
  // the pair is kept only when iconv decodes it to one real code point.
  std::vector<unsigned> codes;
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLead(static_cast<unsigned char>(lead))) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
      if (trail != 0x7F && CodePoint(Sj(lead << 8 | trail))) codes.push_back(lead << 8 | trail);
  }
  return codes;
}

const std::vector<unsigned>& AllCharacters() {
  // Built on first use and shared by every test in the program, so the scan through iconv runs
  // once.
  static const std::vector<unsigned> codes = DoubleByteCharacters();
  return codes;
}

// ------------------------------------------------------------ validity

bool IsJisByte(unsigned char c) { return c >= 0x21 && c <= 0x7E; }
bool IsEucByte(unsigned char c) { return c >= 0xA1 && c <= 0xFE; }

// ASCII only; double-byte mode between ESC $ B and ESC ( J holds pairs of
// 0x21-0x7E and is closed at the end.
bool ValidJis(std::string_view s) {
  // kanji is true after kOpen and false after kClose.
  bool kanji = false;
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) return false;
    // Only the two escapes the converters write are recognised; any other ESC byte is read as
    // plain text outside double-byte mode and fails inside it, since 0x1B is no JIS byte.
    if (s.substr(i, 3) == kOpen || s.substr(i, 3) == kClose) {
      // The second byte tells them apart: only kOpen has '$' there.
      kanji = s[i + 1] == '$';
      i += 3;
    } else if (kanji) {
      // In double-byte mode each step takes a whole pair, so an odd byte before the end or before
      // kClose fails.
      if (i + 1 >= s.size() || !IsJisByte(c) || !IsJisByte(static_cast<unsigned char>(s[i + 1]))) return false;
      i += 2;
    } else {
      ++i;
    }
  }
  // A text that ends still in double-byte mode is invalid, so every kOpen must be closed.
  return !kanji;
}

// A byte below 0x80 stands alone, 0x8E needs a half-width katakana byte 0xA1-0xDF after it, and
// otherwise two bytes of 0xA1-0xFE form a character; anything else fails, including a lead at the
// end, where next is 0.
bool ValidEuc(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    auto next = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
    if (c < 0x80)
      i += 1;
    else if ((c == 0x8E && next >= 0xA1 && next <= 0xDF) || (IsEucByte(c) && IsEucByte(next)))
      i += 2;
    else
      return false;
  }
  return true;
}

// Single bytes are ASCII and half-width katakana 0xA1-0xDF; a lead byte needs a trail of 0x40-0xFC
// other than 0x7F, and a lead at the end fails because next is 0 there.
bool ValidSjis(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    auto next = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
    if (c < 0x80 || (c >= 0xA1 && c <= 0xDF))
      i += 1;
    else if (IsLead(c) && next >= 0x40 && next <= 0xFC && next != 0x7F)
      i += 2;
    else
      return false;
  }
  return true;
}

// ------------------------------------------------------ code conversions

TEST(JapaneseCodes, EveryCharacterWithAJisCodeRoundTrips) {
  int eligible = 0;
  for (unsigned code : AllCharacters()) {
    // Leads from 0xF0 on hold the user-defined area and the IBM extension, which the next two
    // tests check on their own.
    if (code >= 0xF000) continue;
    SCOPED_TRACE(testing::Message() << std::hex << code);
    ++eligible;
    std::string sj = Sj(code), jis = SjisToJis(sj), euc = SjisToEuc(sj);
    // One character becomes exactly eight bytes: the three of kOpen, two JIS bytes and the three
    // of kClose.
    ASSERT_EQ(jis.size(), 8u);
    ASSERT_TRUE(ValidJis(jis));
    // Cutting out bytes 3 and 4 must leave exactly the two escapes.
    ASSERT_EQ(jis.substr(0, 3) + jis.substr(5), kOpen + kClose);
    ASSERT_TRUE(euc.size() == 2 && ValidEuc(euc));
    // EUC-JP is the JIS pair with the high bit set on both bytes, so masking with 0x7F must give
    // the JIS bytes back.
    ASSERT_EQ(euc[0] & 0x7F, jis[3]);
    ASSERT_EQ(euc[1] & 0x7F, jis[4]);
    // All six converters are checked on the same character, so a fault in any one direction stops
    // here with the code in the trace.
    ASSERT_EQ(JisToSjis(jis), sj);
    ASSERT_EQ(EucToSjis(euc), sj);
    ASSERT_EQ(EucToJis(euc), jis);
    ASSERT_EQ(JisToEuc(jis), euc);
  }
  // JIS X 0208 (6879), NEC row 13 (83) and the NEC-selected rows (374).
  EXPECT_EQ(eligible, 6879 + 83 + 374);
}

TEST(JapaneseCodes, IbmExtensionComesBackInItsNecSelectedForm) {
  int count = 0;
  for (unsigned code : AllCharacters()) {
    // Codes from 0xFA40 on have no JIS code of their own; the round trip must return a code page
    // 932 form with a lead below 0xF0 and the same code point.
    if (code < 0xFA40) continue;
    SCOPED_TRACE(testing::Message() << std::hex << code);
    ++count;
    std::string back = JisToSjis(SjisToJis(Sj(code)));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_LT(static_cast<unsigned char>(back[0]), 0xF0);
    EXPECT_EQ(CodePoint(back), CodePoint(Sj(code)));
    // The EUC-JP round trip must land on the same form as the JIS one.
    EXPECT_EQ(EucToSjis(SjisToEuc(Sj(code))), back);
  }
  // The count of decodable codes from 0xFA40 on, as the platform's iconv table gives it.
  EXPECT_EQ(count, 388);
  EXPECT_EQ(JisToSjis(SjisToJis("\xFA\x40")), "\xEE\xEF");  // ⅰ
  EXPECT_EQ(JisToSjis(SjisToJis("\xFA\x4A")), "\x87\x54");  // Ⅰ, NEC row 13
  EXPECT_EQ(JisToSjis(SjisToJis("\xFA\x54")), "\x81\xCA");  // ￢, JIS row 2
}

TEST(JapaneseCodes, CharactersWithoutAJisCodeBecomeGeta) {
  // The JIS pair 0x22 0x2E is 〓; its EUC-JP form 0xA2 0xAE is the same pair with high bits set.
  const std::string gj = kOpen + "\x22\x2E" + kClose;
  struct Case {
    const char* what;
    std::string sjis, jis, euc;
  } cases[] = {
      {"user-defined area", "\xF0\x40", gj, "\xA2\xAE"},
      {"last user-defined", "\xF9\xFC", gj, "\xA2\xAE"},
      {"after the IBM extension", "\xFC\x4C", gj, "\xA2\xAE"},
      {"undefined row 9", "\x85\x40", gj, "\xA2\xAE"},
      {"lead byte at the end", "a\x82", "a" + gj, "a\xA2\xAE"},
      {"lead byte before a line feed", "\x82\n", gj + "\n", "\xA2\xAE\n"},
      {"bytes that start nothing", "\x80\xA0\xFD\xFF", kOpen + "\x22\x2E\x22\x2E\x22\x2E\x22\x2E" + kClose,
       "\xA2\xAE\xA2\xAE\xA2\xAE\xA2\xAE"},
  };
  // Each unusable unit becomes one 〓: a lone lead byte at the end, a lead followed by a line feed,
  // which is kept, and each of four stray bytes separately within one double-byte run.
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SjisToJis(c.sjis), c.jis);
    EXPECT_EQ(SjisToEuc(c.sjis), c.euc);
  }
}

TEST(JapaneseCodes, SingleSteps) {
  struct Case {
    // step is a plain function pointer, so every converter tried here must take a std::string_view
    // and return a std::string.
    std::string (*step)(std::string_view);
    std::string in, out;
  } cases[] = {
      {SjisToJis, "あa"_sj.data(), kOpen + "\x24\x22" + kClose + "a"},
      {SjisToJis, "あ\r\nい"_sj.data(), kOpen + "\x24\x22" + kClose + "\r\n" + kOpen + "\x24\x24" + kClose},
      // half-width katakana become full-width, joined with their marks
      {SjisToJis, "ｶﾞﾊﾟｳﾞｱﾞﾞ"_sj.data(), SjisToJis("ガパヴア゛゛"_sj)},
      {EucToJis, "\x8E\xB6\x8E\xDE\xA4\xA2", SjisToJis("ガあ"_sj)},
      {SjisToEuc, "ｱa"_sj.data(),
       "\x8E\xB1"
       "a"},
      {EucToSjis, "\x8E\xB1\xA4\xA2", "ｱあ"_sj.data()},
      {EucToSjis, "\x8F\xB0\xA1x", "〓x"_sj.data()},  // JIS X 0212
      {JisToSjis, "a\x1B$B\x24\x22\x24\x24\x1B(Jb", "aあいb"_sj.data()},
      {JisToSjis, "\x1B$@\x24\x22\x1B(B", "あ"_sj.data()},
      {JisToSjis, "\x1B$B\x24\x22\x24", "あ〓"_sj.data()},  // odd byte at the end
      {JisToSjis, "\x1B$", ""},
      {JisToEuc, "\x1B$B\x24\x22\x1B(Jz", "\xA4\xA2z"},
  };
  // The cases show that ESC $ @ also opens and ESC ( B also closes, that an incomplete escape at
  // the end yields nothing, and that only the way into JIS widens half-width katakana, while
  // SjisToEuc keeps ｱ as an 0x8E pair.
  for (auto& c : cases) EXPECT_EQ(c.step(c.in), c.out) << c.in;
}

// A control byte or 0xFF before the last byte means binary; kCodeEucOrSjis stays when every pair
// fits both codes, as EUC-JP hiragana or a run of half-width katakana, while a single half-width
// katakana next to ASCII already decides Shift_JIS.
TEST(JapaneseCodes, Detection) {
  struct Case {
    std::string text;
    int code;
  } cases[] = {
      {"", kCodeUnknown},
      {"plain ascii", kCodeUnknown},
      {"a\x01z", kCodeBinary},
      {"a\xFFz", kCodeBinary},
      {"a\x01", kCodeUnknown},  // the last byte is not looked at
      {"x\x1B$B\x24\x22\x1B(J", kCodeJis},
      {"\x1B$@\x24\x22", kCodeJisOld},
      {"あいう"_sj.data(), kCodeSjis},
      {"\xA4\xA2\xA4\xA4", kCodeEucOrSjis},  // あい in EUC-JP
      {"\xA4\xF3x", kCodeEuc},               // ん in EUC-JP
      {"ｱｲｳ"_sj.data(), kCodeEucOrSjis},
      {"ｱa"_sj.data(), kCodeSjis},
      {"\xB0\xE0\x41\x90", kCodeSjis},
      {"\xB0\xE0\x41\xFD", kCodeEuc},
      {"\xE0\x40", kCodeSjis},
      {"\xF5\xA1", kCodeEuc},
      {"\x82", kCodeUnknown},
  };
  for (auto& c : cases) EXPECT_EQ(DetectJapaneseCode(c.text), c.code) << c.text;
}

TEST(JapaneseCodes, ConvertFollowsTheDetectedCode) {
  std::string sj = "日本語テキスト、ｶﾅ"_sj.data();
  std::string jis = ConvertJapaneseCode(sj, kCodeJis);
  EXPECT_EQ(jis, SjisToJis(sj));
  // The way back from JIS returns the half-width ｶﾅ as full-width カナ, because SjisToJis widened
  // them; a text already in the target code comes back unchanged.
  EXPECT_EQ(ConvertJapaneseCode(jis, kCodeSjis), "日本語テキスト、カナ"_sj);
  EXPECT_EQ(ConvertJapaneseCode(jis, kCodeJis), jis);
  std::string euc = ConvertJapaneseCode(sj, kCodeEuc);
  EXPECT_EQ(euc, SjisToEuc(sj));
  // The appended EUC-JP ん decides detection, so the rest is converted; the undecided text in the
  // next case is returned as it is.
  EXPECT_EQ(ConvertJapaneseCode(euc + "\xA4\xF3", kCodeSjis), sj + "ん"_sj.data());
  EXPECT_EQ(ConvertJapaneseCode("\xA4\xA2", kCodeSjis), "\xA4\xA2") << "undecided stays";
  // Plain ASCII is the same text in every target code.
  EXPECT_EQ(ConvertJapaneseCode("abc", kCodeEuc), "abc");
}

// ------------------------------------------------------------------ Base64

TEST(JapaneseBase64, EncodeAndDecode) {
  // Output is padded with = to a multiple of four: one byte gives two characters and "==", two
  // give three and "=".
  struct Case {
    std::string bytes, text;
  } cases[] = {
      {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {std::string("\0\xFF\x10", 3), "AP8Q"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Base64Encode(c.bytes), c.text);
    EXPECT_EQ(Base64Decode(c.text), c.bytes);
  }
  // Every byte value must survive, NUL and the bytes above 0x7F included.
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
}

// Decoding never fails: characters outside the alphabet and line breaks are skipped, a short last
// group yields the whole bytes it holds ("YWI" gives "ab", a lone "Y" nothing), and = ends its
// group, so "YW=I" yields only "a", while a leading = is passed over.
TEST(JapaneseBase64, DecodeOfMalformedInputStaysInside) {
  struct Case {
    const char* what;
    std::string text, bytes;
  } cases[] = {
      {"short last group of three", "YWI", "ab"},
      {"short last group of two", "YWJjYQ", "abca"},
      {"lone last character", "YWJjY", "abc"},
      {"misplaced = inside a group", "YW=I", "a"},
      {"= at the start", "=YWJj", "abc"},
      {"only padding", "====", ""},
      {"padded groups in a row", "YQ==YWI=", "aab"},
      {"line breaks anywhere", "YW\r\nJj\nYWI=\r\n", "abcab"},
      {"characters outside the alphabet", "Y W*J\tj\x80\xFF", "abc"},
      {"a lone character", "Y", ""},
  };
  for (auto& c : cases) EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.what;
}

// ------------------------------------------------------------ mail headers

TEST(JapaneseMime, HeaderEncodingAndDecoding) {
  // Only a word holding double-byte characters is encoded, as the Base64 of its ISO-2022-JP form;
  // spaces separate words, and half-width katakana stays raw Shift_JIS.
  std::string word = "=?ISO-2022-JP?B?" + Base64Encode(SjisToJis("テスト"_sj)) + "?=";
  EXPECT_EQ(EncodeMimeHeader("Re: テスト"_sj), "Re: " + word);
  EXPECT_EQ(EncodeMimeHeader("a あ b ｱ"_sj),
            "a =?ISO-2022-JP?B?" + Base64Encode(SjisToJis("あ"_sj)) + "?= b ｱ"_sj.data());
  // DecodeMimeHeader returns JIS bytes, so JisToSjis is needed before comparing.
  EXPECT_EQ(JisToSjis(DecodeMimeHeader("Re: " + word)), "Re: テスト"_sj);
  // Charset and "B" match in any case, and kClose follows each decoded word even when it held only
  // ASCII.
  EXPECT_EQ(DecodeMimeHeader("x =?iso-2022-jp?b?YWI=?= y"), "x ab" + kClose + " y");
  EXPECT_EQ(DecodeMimeHeader("=?ISO-2022-JP?B?YWI="), "ab" + kClose) << "a missing ?= ends at the text's end";
  // Words in any other charset pass through undecoded.
  EXPECT_EQ(DecodeMimeHeader("=?UTF-8?B?YWI=?="), "=?UTF-8?B?YWI=?=");
}

// Tabs, CR, LF and double-byte characters are kept; the text is cut before the first NUL,
// half-width katakana or lead byte at the end.
TEST(JapaneseMime, CutAtNonText) {
  EXPECT_EQ(CutAtNonText("ab\tあ\r\nc"_sj), "ab\tあ\r\nc"_sj);
  EXPECT_EQ(CutAtNonText(std::string("ab\0cd", 5)), "ab");
  EXPECT_EQ(CutAtNonText("aｱb"_sj), "a");
  EXPECT_EQ(CutAtNonText("a\x82"), "a");
}

// ---------------------------------------------- width, kana and case tables

// Unicode's compatibility forms of the half-width katakana U+FF61-U+FF9F.
const char* const kHalfKanaForms =
    "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリル"
    "レロワン゛゜";

// Reads the UTF-8 of a source literal directly, without iconv, unlike Uni, which takes Shift_JIS.
std::u32string Utf32(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) out.push_back(sjdetail::NextCodePoint(utf8.data(), utf8.size(), i));
  return out;
}

// The half-width form Unicode gives a full-width character: ASCII for the
// full-width forms U+FF01-U+FF5E and the named signs; 0 for none.
char32_t AsciiFormOf(char32_t u) {
  // U+FF01-U+FF5E lie 0xFEE0 above ASCII 0x21-0x7E: 0xFF21 minus 0xFEE0 is 0x41, 'A'.
  if (u >= 0xFF01 && u <= 0xFF5E) return u - 0xFEE0;
  switch (u) {
    case 0x3000: return ' ';
    case 0x201D: return '"';
    case 0x2019: return '\'';
    case 0x2018: return '`';
    case 0xFFE5: return '\\';
    default: return 0;
  }
}

// Byte b of 0xA1-0xDF is looked up at b - 0xA1 in kHalfKanaForms, so 0xA1 must widen to 。 and 0xDF
// to ゜; printable ASCII must widen to a character whose ASCII form is b, and every widened byte
// must narrow back.
TEST(JapaneseTables, SingleBytesBecomeTheirFullWidthForms) {
  std::u32string kana = Utf32(kHalfKanaForms);
  for (unsigned b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    std::string full = WidthToFull(Sj(b));
    if (b >= 0xA1 && b <= 0xDF) {
      EXPECT_EQ(CodePoint(full), kana[b - 0xA1]);
    } else if (b >= 0x20 && b <= 0x7E) {
      EXPECT_EQ(AsciiFormOf(CodePoint(full)), b);
    } else {
      EXPECT_EQ(full, Sj(b));
      // A byte left unchanged needs no round trip.
      continue;
    }
    EXPECT_EQ(WidthToHalf(full), Sj(b));
  }
}

// Expectations come from each character's Unicode code point, not from a second copy of the
// library's tables.
TEST(JapaneseTables, EveryDoubleByteCharacterAgainstUnicode) {
  std::u32string kana = Utf32(kHalfKanaForms);
  for (unsigned code : AllCharacters()) {
    std::string c = Sj(code);
    char32_t u = CodePoint(c);
    SCOPED_TRACE(testing::Message() << std::hex << code << " U+" << static_cast<unsigned>(u));
    // kana: hiragana U+3041-3093, ゝゞ and katakana lie 0x60 apart
    bool hira = (u >= 0x3041 && u <= 0x3093) || u == 0x309D || u == 0x309E;
    bool kata = (u >= 0x30A1 && u <= 0x30F3) || u == 0x30FD || u == 0x30FE;
    EXPECT_EQ(CodePoint(ToKatakana(c)), hira ? u + 0x60 : u);
    EXPECT_EQ(CodePoint(ToHiragana(c)), kata ? u - 0x60 : u);
    // case: full-width Latin, Greek and Cyrillic
    bool upper = (u >= 0xFF21 && u <= 0xFF3A) || (u >= 0x391 && u <= 0x3A9) || (u >= 0x410 && u <= 0x42F);
    bool lower = (u >= 0xFF41 && u <= 0xFF5A) || (u >= 0x3B1 && u <= 0x3C9) || (u >= 0x430 && u <= 0x44F);
    // Ё U+0401 and ё U+0451 lie outside the Cyrillic range that differs by 0x20, so they are
    // paired by hand.
    char32_t toLower = u == 0x401 ? 0x451 : upper ? u + 0x20 : u;
    char32_t toUpper = u == 0x451 ? 0x401 : lower ? u - 0x20 : u;
    EXPECT_EQ(CodePoint(ToLowerCase(c)), toLower);
    EXPECT_EQ(CodePoint(ToUpperCase(c)), toUpper);
    // width: ASCII forms, and the katakana whose Unicode form has a
    // half-width counterpart (voiced letters as letter + mark)
    std::string half = WidthToHalf(c);
    // A character with an ASCII form narrows to it, a katakana listed in kHalfKanaForms to the
    // byte at its index, and anything else that narrows must become a letter and a mark.
    char32_t ascii = AsciiFormOf(u);
    std::u32string::size_type k = kana.find(u);
    if (ascii) {
      EXPECT_EQ(half, Sj(ascii));
    } else if (k != std::u32string::npos) {
      EXPECT_EQ(half, Sj(0xA1 + static_cast<unsigned>(k)));
    } else if (half != c) {
      ASSERT_EQ(half.size(), 2u);
      char32_t base = CodePoint(WidthToFull(half.substr(0, 1)));
      // A voiced letter is one code point above its base, as ガ after カ, except ヴ U+30F4, built on
      // ウ U+30A6; a semi-voiced one is two above, as パ after ハ.
      bool voiced = half[1] == '\xDE' && (u == 0x30F4 ? base == 0x30A6 : base + 1 == u);
      bool semiVoiced = half[1] == '\xDF' && base + 2 == u;
      EXPECT_TRUE(voiced || semiVoiced);
      // The letter and mark must widen back into the same single character.
      EXPECT_EQ(WidthToFull(half), c);
    }
  }
}

// Only letters, digits and the listed signs narrow; half-width katakana and kanji pass through.
TEST(JapaneseTables, AlphanumericsOnly) {
  EXPECT_EQ(AlnumToHalf("Ａｂ１ｱ漢"_sj), "Ab1ｱ漢"_sj);
  EXPECT_EQ(AlnumToHalf("！”＃＄％＆’（）＝－￥［］｛｝＿／＞＜，．＠‘　"_sj), "!\"#$%&'()=-\\[]{}_/><,.@` ");
  EXPECT_EQ(AlnumToHalf("＊＋：；？＾｜～＼｀カ"_sj), "＊＋：；？＾｜～＼｀カ"_sj) << "outside the 87 characters";
}

// ------------------------------------------------------------ random bytes

TEST(JapaneseRandom, EveryConversionSurvivesRandomBytes) {
  // A fixed seed makes the 3000 rounds the same on every run, so a failure can be repeated.
  std::mt19937 rng(932);
  // Half the bytes are drawn from this list, so its bytes turn up far more often than one time in
  // 256.
  const unsigned char kInteresting[] = {0x1B, '$',  'B',  '@',  '(',  'J',  0x8E, 0x8F, 0x81, 0x82, 0x9F,
                                        0xA1, 0xB6, 0xDE, 0xDF, 0xE0, 0xEF, 0xF0, 0xFA, 0xFC, 0xFD, 0xFE,
                                        0xFF, 0x00, '=',  '?',  'A',  '\r', '\n', 0x40, 0x7F, 0x80, 0xA0};
  for (int round = 0; round < 3000; ++round) {
    std::string s(rng() % 40, '\0');
    for (char& c : s) c = static_cast<char>(rng() % 2 ? kInteresting[rng() % sizeof(kInteresting)] : rng() % 256);
    SCOPED_TRACE(testing::PrintToString(s));
    // The two converters into JIS get input without ESC bytes, so no escape in their output is
    // copied from the input.
    std::string noEsc = s;
    for (char& c : noEsc)
      if (c == '\x1B') c = 'x';
    EXPECT_TRUE(ValidJis(SjisToJis(noEsc)));
    EXPECT_TRUE(ValidJis(EucToJis(noEsc)));
    EXPECT_TRUE(ValidEuc(SjisToEuc(s)));
    EXPECT_TRUE(ValidEuc(JisToEuc(s)));
    EXPECT_TRUE(ValidSjis(JisToSjis(s)));
    EXPECT_TRUE(ValidSjis(EucToSjis(s)));
    // These results are not checked; the round passes as long as the calls return.
    for (int target : {kCodeJis, kCodeEuc, kCodeSjis}) ConvertJapaneseCode(s, target);
    int code = DetectJapaneseCode(s);
    // Detection must stay within the codes 0-6.
    EXPECT_TRUE(code >= 0 && code <= 6);
    for (auto f : {WidthToHalf, WidthToFull, AlnumToHalf, ToHiragana, ToKatakana, ToUpperCase, ToLowerCase,
                   Base64Decode, DecodeMimeHeader, EncodeMimeHeader, CutAtNonText})
      f(s);
    // The Base64 round trip must hold for any bytes, not only text.
    EXPECT_EQ(Base64Decode(Base64Encode(s)), s);
    for (auto test : {FirstIsUpper, FirstIsDigit, IsNumeral, FirstIsFullWidth, FirstIsHiragana, FirstIsKatakana})
      test(s);
  }
}

}  // namespace
}  // namespace kiru
