/*
 * Converts Shift_JIS text between full- and half-width forms, hiragana and katakana, and letter
 * case, using lookup tables that are built once from text. It also detects Shift_JIS, EUC-JP and
 * JIS encodings and converts between them, and it provides Base64, MIME header coding and
 * first-character tests. The width, kana and case functions walk the text with ForEachChar and
 * look up each double-byte code in arrays indexed from 0x8100. For code conversion, a reader turns
 * the input into Units (an ASCII byte, a JIS row and cell pair, or a half-width katakana byte),
 * and a writer emits them in the target code. ConvertJapaneseCode picks the reader and writer from
 * DetectJapaneseCode's guess.
 */
#include "japanese.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "core/sjis.h"

namespace kiru {

namespace {

#include "japanese_jis_tables.inc"

using u8 = unsigned char;

unsigned Byte(std::string_view s, std::size_t i) { return static_cast<u8>(s[i]); }
// Reads two bytes as one big-endian code; the caller must have a byte at i + 1.
unsigned CodeAt(std::string_view s, std::size_t i) { return (Byte(s, i) << 8) | Byte(s, i + 1); }
// Shift_JIS trail bytes: 0x40 to 0xFC without 0x7F.
bool IsTrail(unsigned c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }
bool IsHalfKana(unsigned c) { return c >= 0xA1 && c <= 0xDF; }
bool In(int c, int lo, int hi) { return c >= lo && c <= hi; }

// A code above 0xFF is written high byte first. This way a voiced kana's half form (letter << 8 |
// mark) comes out as two half-width bytes.
void AppendCode(std::string& out, unsigned code) {
  if (code > 0xFF) out.push_back(static_cast<char>(code >> 8));
  out.push_back(static_cast<char>(code & 0xFF));
}

// ------------------------------------------------------------------ tables
// Written as text so that each entry reads as the character it stands for;
// the tests check every entry against the Unicode relation it must follow.

// Full-width forms of the printable ASCII characters 0x20-0x7E, in order.
constexpr std::string_view kFullAscii =
    "　！”＃＄％＆’（）＊＋，－．／０１２３４５６７８９：；＜＝＞？＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹ"
    "Ｚ［￥］＾＿"
    "‘ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝～"_sj;
// Further full-width forms of ASCII characters that only go one way:
// ＼ and ｀, and ＂ ＇ in the IBM extension and its NEC-selected rows.
constexpr std::pair<unsigned, char> kMoreHalfAscii[] = {
    {0x815F, '\\'}, {0x814D, '`'}, {0xFA57, '"'}, {0xEEFC, '"'}, {0xFA56, '\''}, {0xEEFB, '\''},
};
// Full-width forms of the half-width katakana 0xA1-0xDF, in order.
constexpr std::string_view kFullOfHalfKana =
    "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜"_sj;
// Voiced (゛) and semi-voiced (゜) katakana and the letters they are made of.
constexpr std::string_view kVoicedBase = "ウカキクケコサシスセソタチツテトハヒフヘホ"_sj;
// Paired by position with kVoicedBase: the n-th character here is the voiced form of the n-th
// there.
constexpr std::string_view kVoiced = "ヴガギグゲゴザジズゼゾダヂヅデドバビブベボ"_sj;
constexpr std::string_view kSemiVoicedBase = "ハヒフヘホ"_sj;
constexpr std::string_view kSemiVoiced = "パピプペポ"_sj;
// Hiragana and katakana, pair by pair.
constexpr std::string_view kHiragana =
    "ぁあぃいぅうぇえぉおかがきぎくぐけげこごさざしじすずせぜそぞただちぢっつづてでとどなにぬねのはばぱひびぴふぶぷへべ"
    "ぺほぼぽ"
    "まみむめもゃやゅゆょよらりるれろゎわゐゑをんゝゞ"_sj;
constexpr std::string_view kKatakana =
    "ァアィイゥウェエォオカガキギクグケゲコゴサザシジスズセゼソゾタダチヂッツヅテデトドナニヌネノハバパヒビピフブプヘベ"
    "ペホボポ"
    "マミムメモャヤュユョヨラリルレロヮワヰヱヲンヽヾ"_sj;
// Upper- and lower-case full-width Latin, Greek and Cyrillic letters.
constexpr std::string_view kUpper =
    "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ"
    "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"_sj;
constexpr std::string_view kLower =
    "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚαβγδεζηθικλμνξοπρστυφχψω"
    "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"_sj;
// The signs that 英数半角変換 turns into ASCII besides digits and letters.
constexpr std::string_view kAlnumSigns = "！”＃＄％＆’（）＝－￥［］｛｝＿／＞＜，．＠‘　"_sj;

// Every table entry above is a double-byte character with lead byte 0x81 to
// 0x84, so the lookups index codes 0x8100-0x84FF.
constexpr unsigned kTableBase = 0x8100, kTableSize = 0x400;

struct Tables {
  // Half-width form: one byte, or letter << 8 | mark for a voiced letter.
  std::array<std::uint16_t, kTableSize> half{};
  // Each maps a double-byte code to another code; 0 means no entry.
  std::array<std::uint16_t, kTableSize> hiragana{}, katakana{}, upper{}, lower{};
  std::array<std::uint16_t, kTableSize> voiced{}, semiVoiced{};
  // Full-width form of each single byte, or 0 when the byte has none.
  std::array<std::uint16_t, 256> fullOfByte{};

  Tables() {
    // The entry at byte offset i stands for ASCII 0x20 + i / 2, so offset 2 links to 0x21.
    for (std::size_t i = 0; i < kFullAscii.size(); i += 2) Link(CodeAt(kFullAscii, i), 0x20 + i / 2);
    for (std::size_t i = 0; i < kFullOfHalfKana.size(); i += 2) Link(CodeAt(kFullOfHalfKana, i), 0xA1 + i / 2);
    Pairs(kVoicedBase, kVoiced, voiced);
    Pairs(kSemiVoicedBase, kSemiVoiced, semiVoiced);
    // A voiced kana's half form is its base letter's half byte shifted up, with the 0xDE mark
    // below. This reads the entries linked by the loops above, so those loops must run first.
    for (std::size_t i = 0; i < kVoiced.size(); i += 2)
      half[CodeAt(kVoiced, i) - kTableBase] = half[CodeAt(kVoicedBase, i) - kTableBase] << 8 | 0xDE;
    for (std::size_t i = 0; i < kSemiVoiced.size(); i += 2)
      half[CodeAt(kSemiVoiced, i) - kTableBase] = half[CodeAt(kSemiVoicedBase, i) - kTableBase] << 8 | 0xDF;
    // hiragana maps katakana codes to hiragana, and katakana does the reverse.
    Pairs(kKatakana, kHiragana, hiragana);
    Pairs(kHiragana, kKatakana, katakana);
    Pairs(kLower, kUpper, upper);
    Pairs(kUpper, kLower, lower);
  }
  // Records both directions at once: full to half, and byte to full.
  void Link(unsigned full, unsigned byte) {
    half[full - kTableBase] = static_cast<std::uint16_t>(byte);
    fullOfByte[byte] = static_cast<std::uint16_t>(full);
  }
  // Entries pair by byte offset, so from and to must hold the same characters in the same order.
  static void Pairs(std::string_view from, std::string_view to, std::array<std::uint16_t, kTableSize>& map) {
    for (std::size_t i = 0; i + 1 < from.size(); i += 2)
      map[CodeAt(from, i) - kTableBase] = static_cast<std::uint16_t>(CodeAt(to, i));
  }
};

// Function-local static, built on first use and then shared read-only.
const Tables& T() {
  static const Tables tables;
  return tables;
}

// The entry of a double-byte code in one of the tables, or 0.
unsigned Lookup(const std::array<std::uint16_t, kTableSize>& map, unsigned code) {
  // Codes outside 0x8100 to 0x84FF have no entry.
  return code >= kTableBase && code < kTableBase + kTableSize ? map[code - kTableBase] : 0;
}

unsigned HalfOf(unsigned code) {
  // The table is searched first, then the one-way extras in kMoreHalfAscii.
  if (unsigned h = Lookup(T().half, code)) return h;
  for (auto [full, ascii] : kMoreHalfAscii)
    if (full == code) return static_cast<u8>(ascii);
  return 0;
}

// The full-width form of a half-width katakana letter joined with the mark
// that follows it (0 when none follows), and whether the mark was used.
unsigned FullKana(unsigned letter, unsigned mark, bool& usedMark) {
  unsigned full = T().fullOfByte[letter];
  // Only 0xDE and 0xDF join, and only when the table has a joined form for this letter.
  unsigned joined = mark == 0xDE ? Lookup(T().voiced, full) : mark == 0xDF ? Lookup(T().semiVoiced, full) : 0;
  usedMark = joined != 0;
  return joined ? joined : full;
}

// Calls single(byte) or dual(code) for each character; a lead byte at the
// very end is a single byte.
template <class Single, class Dual>
void ForEachChar(std::string_view text, Single single, Dual dual) {
  for (std::size_t i = 0; i < text.size();) {
    // Any lead byte followed by another byte is taken as a pair; the trail is not checked here.
    if (IsLead(Byte(text, i)) && i + 1 < text.size()) {
      dual(CodeAt(text, i));
      i += 2;
    } else {
      // single returns how many bytes it consumed, so a handler can also take a following byte.
      i += single(i);
    }
  }
}

// Maps each double-byte character through map (0 keeps it) and each
// single byte through byteMap.
template <class ByteMap>
std::string MapChars(std::string_view text, const std::array<std::uint16_t, kTableSize>& map, ByteMap byteMap) {
  std::string out;
  out.reserve(text.size());
  ForEachChar(
      text,
      [&](std::size_t i) {
        out.push_back(static_cast<char>(byteMap(Byte(text, i))));
        return std::size_t{1};
      },
      [&](unsigned code) {
        unsigned m = Lookup(map, code);
        AppendCode(out, m ? m : code);
      });
  return out;
}

// Identity byte map, so kana conversion leaves single bytes as they are.
unsigned Same(unsigned c) { return c; }

}  // namespace

// ------------------------------------------------------- width, kana, case

std::string WidthToHalf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachChar(
      text,
      [&](std::size_t i) {
        out.push_back(text[i]);
        return std::size_t{1};
      },
      [&](unsigned code) {
        // A voiced kana yields two half-width bytes through AppendCode.
        unsigned h = HalfOf(code);
        AppendCode(out, h ? h : code);
      });
  return out;
}

std::string WidthToFull(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  ForEachChar(
      text,
      [&](std::size_t i) {
        unsigned c = Byte(text, i);
        // Bytes without a full form, such as control bytes and bytes 0x80 and above outside
        // half-width kana, are copied.
        if (!T().fullOfByte[c]) {
          out.push_back(static_cast<char>(c));
          return std::size_t{1};
        }
        bool usedMark = false;
        // Half-width ｶ followed by ﾞ becomes ガ and consumes both bytes. ｱ followed by ﾞ has no
        // joined form, so it becomes ア and the ﾞ is converted on its own next.
        unsigned full =
            IsHalfKana(c) ? FullKana(c, i + 1 < text.size() ? Byte(text, i + 1) : 0, usedMark) : T().fullOfByte[c];
        AppendCode(out, full);
        return std::size_t{usedMark ? 2u : 1u};
      },
      [&](unsigned code) { AppendCode(out, code); });
  return out;
}

std::string AlnumToHalf(std::string_view text) {
  auto isSign = [](unsigned code) {
    for (std::size_t i = 0; i < kAlnumSigns.size(); i += 2)
      if (CodeAt(kAlnumSigns, i) == code) return true;
    return false;
  };
  // Tests the half form, not the code, so only characters whose half form is an ASCII digit or
  // letter qualify.
  auto isAlnum = [](unsigned c) { return In(c, '0', '9') || In(c, 'A', 'Z') || In(c, 'a', 'z'); };
  std::string out;
  out.reserve(text.size());
  ForEachChar(
      text,
      [&](std::size_t i) {
        out.push_back(text[i]);
        return std::size_t{1};
      },
      [&](unsigned code) {
        unsigned h = Lookup(T().half, code);
        // Full-width katakana and other signs keep their full form, even though they have half
        // forms.
        AppendCode(out, h && (isAlnum(h) || isSign(code)) ? h : code);
      });
  return out;
}

std::string ToHiragana(std::string_view text) { return MapChars(text, T().hiragana, Same); }
std::string ToKatakana(std::string_view text) { return MapChars(text, T().katakana, Same); }
std::string ToUpperCase(std::string_view text) {
  // ASCII letters change through the byte map; full-width Latin, Greek and Cyrillic change through
  // the table.
  return MapChars(text, T().upper, [](unsigned c) { return In(c, 'a', 'z') ? c - 0x20 : c; });
}
std::string ToLowerCase(std::string_view text) {
  return MapChars(text, T().lower, [](unsigned c) { return In(c, 'A', 'Z') ? c + 0x20 : c; });
}

// --------------------------------------------------------------- detection

namespace {

// After a half-width katakana byte (or EUC-JP lead) and a byte 0xE0-0xEF the
// bytes that follow decide, one by one.
int DecideAfterAmbiguous(std::string_view s, std::size_t& i) {
  int r = kCodeEucOrSjis;
  // A byte below 0x40 ends the search and leaves the result undecided.
  while (r == kCodeEucOrSjis && i < s.size() && Byte(s, i) >= 0x40) {
    int b = static_cast<int>(Byte(s, i++));
    // These bytes are Shift_JIS lead bytes but cannot occur in EUC-JP.
    if (In(b, 0x81, 0x8D) || In(b, 0x8F, 0x9C)) r = kCodeSjis;
    if (b == 0xFD || b == 0xFE) r = kCodeEuc;
  }
  return r;
}

// The code that the byte c at i - 1 decides, reading further bytes from i.
int DecideByte(std::string_view s, std::size_t& i, int c, int r) {
  // Returns -1 past the end; -1 falls in no range below, so r is kept.
  auto next = [&] { return i < s.size() ? static_cast<int>(Byte(s, i++)) : -1; };
  if (c == 0x1B) {
    if (i < s.size() && s[i] == '$') {
      ++i;
      // ESC $ B means JIS and ESC $ @ the older JIS. Any other byte after ESC $ keeps r, and that
      // byte is left unread.
      int mode = i < s.size() && s[i] == 'B' ? kCodeJis : i < s.size() && s[i] == '@' ? kCodeJisOld : r;
      if (mode != r) ++i;
      return mode;
    }
    return r;
  }
  if (c < 0x08 || c == 0xFF) return kCodeBinary;
  // Lead bytes that only Shift_JIS uses.
  if (In(c, 0x81, 0x8D) || In(c, 0x8F, 0x9F)) return kCodeSjis;
  // 0x8E is an EUC-JP half-width prefix but also a Shift_JIS lead byte, so the next byte decides.
  if (c == 0x8E) {
    int c2 = next();
    if (In(c2, 0x40, 0x7E) || In(c2, 0x80, 0xA0) || In(c2, 0xE0, 0xFC)) return kCodeSjis;
    return In(c2, 0xA1, 0xDF) ? kCodeEucOrSjis : r;
  }
  // Half-width katakana in Shift_JIS, or a lead byte in EUC-JP.
  if (In(c, 0xA1, 0xDF)) {
    int c2 = next();
    if (In(c2, 0xF0, 0xFE)) return kCodeEuc;
    if (In(c2, 0xA1, 0xDF)) return kCodeEucOrSjis;
    if (In(c2, 0, 0x9F)) return kCodeSjis;
    return In(c2, 0xE0, 0xEF) ? DecideAfterAmbiguous(s, i) : r;
  }
  // Bytes 0xF0 to 0xFE here are taken as EUC-JP.
  if (In(c, 0xF0, 0xFE)) return kCodeEuc;
  // A Shift_JIS lead byte and an EUC-JP byte at once; a trail below 0xA1 settles Shift_JIS.
  if (In(c, 0xE0, 0xEF)) {
    int c2 = next();
    if (In(c2, 0x40, 0x7E) || In(c2, 0x80, 0xA0)) return kCodeSjis;
    if (c2 == 0xFD || c2 == 0xFE) return kCodeEuc;
    return In(c2, 0xA1, 0xFC) ? kCodeEucOrSjis : r;
  }
  return r;
}

}  // namespace

int DetectJapaneseCode(std::string_view text) {
  std::size_t n = text.size();
  // The last byte is never looked at on its own.
  for (std::size_t i = 0; i + 1 < n && i < 512; ++i)
    if (Byte(text, i) < 0x08 || Byte(text, i) == 0xFF) return kCodeBinary;
  int r = kCodeUnknown;
  std::size_t i = 0;
  // Scanning stops as soon as a code is settled. Undecided and ambiguous results keep reading, and
  // the last byte is never read as a first byte.
  while ((r == kCodeUnknown || r == kCodeEucOrSjis) && i + 1 < n) {
    int c = static_cast<int>(Byte(text, i++));
    r = DecideByte(text, i, c, r);
  }
  return r;
}

// -------------------------------------------------------------- conversion

namespace {

// One character read from a text in any of the three codes.
struct Unit {
  enum Kind { kAscii, kPair, kHalf } kind = kAscii;
  // For kAscii a is the byte, for kPair a and b are the JIS row and cell, and for kHalf a is the
  // half-width byte.
  unsigned a = 0, b = 0;  // the byte; the JIS row and cell bytes; the half-width byte
};
// 〓 (JIS 0x222E) stands for every character without a JIS code.
constexpr Unit kGeta{Unit::kPair, 0x22, 0x2E};

bool IsJisByte(unsigned c) { return c >= 0x21 && c <= 0x7E; }
bool IsEucByte(unsigned c) { return c >= 0xA1 && c <= 0xFE; }

// Rows index kJisHeld from 0x21, and each entry holds the bits of 32 cells. For example, cell 0x41
// is bit 0 of the row's entry 1.
bool Held(unsigned j1, unsigned j2) {
  unsigned k = j2 - 0x21;
  return (kJisHeld[j1 - 0x21][k / 32] >> (k % 32)) & 1u;
}

// The IBM extension 0xFA40-0xFC4B in its NEC-selected form.
unsigned NecSelected(unsigned code) {
  unsigned lead = code >> 8, trail = code & 0xFF;
  if (lead < 0xFA) return code;
  // Trail bytes 0x40 to 0xFC without 0x7F give 188 per lead byte, so 0xFA80 is entry 63 and 0xFB40
  // is entry 188. Codes past the table are returned unchanged.
  std::size_t k = (lead - 0xFA) * 188 + trail - 0x40 - (trail > 0x7F ? 1 : 0);
  return k < std::size(kIbmToNec) ? kIbmToNec[k] : code;
}

// A Shift_JIS double-byte code as a JIS unit, 〓 when it has no JIS code.
Unit JisOfSjis(unsigned code) {
  code = NecSelected(code);
  unsigned s1 = code >> 8, s2 = code & 0xFF;
  // Lead bytes 0xF0 and above, after NEC selection, have no JIS code.
  if (s1 >= 0xF0) return kGeta;
  // Each lead byte covers two JIS rows. 0x889F takes the trail >= 0x9F branch and gives row 0x30,
  // cell 0x21. 0x8140 takes the other branch and gives row 0x21, cell 0x21; the branch also closes
  // the gap at trail 0x7F.
  unsigned j1 = (s1 - (s1 >= 0xE0 ? 0xB0 : 0x70)) * 2;
  unsigned j2;
  if (s2 >= 0x9F) {
    j2 = s2 - 0x7E;
  } else {
    --j1;
    j2 = s2 - 0x1F - (s2 >= 0x80 ? 1 : 0);
  }
  return Held(j1, j2) ? Unit{Unit::kPair, j1, j2} : kGeta;
}

unsigned SjisOfJis(unsigned j1, unsigned j2) {
  // Inverse of JisOfSjis: row 0x30 cell 0x21 gives 0x889F, and odd row 0x21 cell 0x21 gives
  // 0x8140.
  unsigned s1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
  unsigned s2 = (j1 & 1) ? j2 + 0x1F + (j2 + 0x1F >= 0x7F ? 1 : 0) : j2 + 0x7E;
  return s1 << 8 | s2;
}

class SjisReader {
 public:
  explicit SjisReader(std::string_view s) : s_(s) {}
  bool Next(Unit& u) {
    if (i_ >= s_.size()) return false;
    unsigned c = Byte(s_, i_);
    if (c < 0x80) {
      u = {Unit::kAscii, c};
    } else if (IsHalfKana(c)) {
      u = {Unit::kHalf, c};
    } else if (IsLead(c) && i_ + 1 < s_.size() && IsTrail(Byte(s_, i_ + 1))) {
      // The increment here plus the one below consume both bytes of the pair.
      u = JisOfSjis(CodeAt(s_, i_++));
    } else {
      u = kGeta;
    }
    ++i_;
    return true;
  }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
};

class EucReader {
 public:
  explicit EucReader(std::string_view s) : s_(s) {}
  bool Next(Unit& u) {
    if (i_ >= s_.size()) return false;
    unsigned c = Byte(s_, i_++);
    if (c < 0x80) {
      u = {Unit::kAscii, c};
    } else if (c == 0x8E && Ahead(0) && IsHalfKana(Byte(s_, i_))) {
      u = {Unit::kHalf, Byte(s_, i_++)};
    } else if (c == 0x8F && Ahead(1) && IsEucByte(Byte(s_, i_)) && IsEucByte(Byte(s_, i_ + 1))) {
      u = kGeta;  // JIS X 0212: no character of code page 932
      i_ += 2;
    } else if (IsEucByte(c) && Ahead(0) && IsEucByte(Byte(s_, i_))) {
      // EUC-JP is JIS with the high bit set on both bytes, so clearing it gives the row and cell.
      u = {Unit::kPair, c & 0x7F, Byte(s_, i_++) & 0x7F};
    } else {
      u = kGeta;
    }
    return true;
  }

 private:
  bool Ahead(std::size_t k) const { return i_ + k < s_.size(); }
  std::string_view s_;
  std::size_t i_ = 0;
};

// JIS: ESC $ x switches double-byte mode on, ESC ( x off; an escape with
// any other second byte keeps the mode. Escapes are not passed on.
class JisReader {
 public:
  explicit JisReader(std::string_view s) : s_(s) {}
  bool Next(Unit& u) {
    while (i_ < s_.size() && s_[i_] == 0x1B) Escape();
    if (i_ >= s_.size()) return false;
    unsigned c = Byte(s_, i_++);
    if (kanji_ && IsJisByte(c)) {
      // In double-byte mode, a lone byte at the end or before a non-JIS byte becomes 〓.
      bool pair = i_ < s_.size() && IsJisByte(Byte(s_, i_));
      u = pair ? Unit{Unit::kPair, c, Byte(s_, i_++)} : kGeta;
    } else if (c < 0x80) {
      u = {Unit::kAscii, c};
    } else {
      // Eight-bit half-width katakana pass through even inside JIS text.
      u = IsHalfKana(c) ? Unit{Unit::kHalf, c} : kGeta;
    }
    return true;
  }

 private:
  void Escape() {
    if (i_ + 1 < s_.size()) {
      if (s_[i_ + 1] == '$') kanji_ = true;
      if (s_[i_ + 1] == '(') kanji_ = false;
    }
    // Every escape is taken as three bytes long, or as reaching the end of the text.
    i_ = std::min(i_ + 3, s_.size());
  }
  std::string_view s_;
  std::size_t i_ = 0;
  bool kanji_ = false;
};

// JIS output: double-byte mode opened with ESC $ B and closed with ESC ( J
// before single bytes and at the end; half-width katakana written as the
// full-width letter, joined with a following ﾞ or ﾟ.
class JisWriter {
 public:
  void Put(const Unit& u) {
    if (u.kind == Unit::kHalf) return PutHalf(u.a);
    FlushHalf();
    if (u.kind == Unit::kPair) return Pair(u.a, u.b);
    // Leaving double-byte mode before a single byte writes ESC ( J.
    if (kanji_) out_ += "\x1B(J";
    kanji_ = false;
    out_.push_back(static_cast<char>(u.a));
  }
  std::string Finish() {
    FlushHalf();
    if (kanji_) out_ += "\x1B(J";
    return std::move(out_);
  }

 private:
  void Pair(unsigned j1, unsigned j2) {
    if (!kanji_) out_ += "\x1B$B";
    kanji_ = true;
    out_.push_back(static_cast<char>(j1));
    out_.push_back(static_cast<char>(j2));
  }
  void PutHalf(unsigned c) {
    // One half-width letter waits in pending_ until the next unit arrives. If that unit is ﾞ or ﾟ
    // and joins, ｶﾞ becomes one pair and the mark is consumed.
    if (pending_) {
      bool usedMark = false;
      unsigned full = FullKana(pending_, c, usedMark);
      pending_ = 0;
      PutFull(full);
      if (usedMark) return;
    }
    // A byte that did not join, marks included, waits in turn for its own follower.
    pending_ = c;
  }
  void FlushHalf() {
    if (!pending_) return;
    bool usedMark = false;
    PutFull(FullKana(pending_, 0, usedMark));
    pending_ = 0;
  }
  // Takes a Shift_JIS full-width form and writes it as its JIS pair.
  void PutFull(unsigned sjis) {
    Unit u = JisOfSjis(sjis);
    Pair(u.a, u.b);
  }
  std::string out_;
  bool kanji_ = false;
  unsigned pending_ = 0;
};

class EucWriter {
 public:
  void Put(const Unit& u) {
    // A half-width byte gets the 0x8E prefix and is then written by the else branch below.
    if (u.kind == Unit::kHalf) out_.push_back('\x8E');
    if (u.kind == Unit::kPair) {
      out_.push_back(static_cast<char>(u.a | 0x80));
      out_.push_back(static_cast<char>(u.b | 0x80));
    } else {
      out_.push_back(static_cast<char>(u.a));
    }
  }
  std::string Finish() { return std::move(out_); }

 private:
  std::string out_;
};

class SjisWriter {
 public:
  // Pairs are converted back to Shift_JIS codes; ASCII and half-width bytes are written as they
  // are.
  void Put(const Unit& u) { AppendCode(out_, u.kind == Unit::kPair ? SjisOfJis(u.a, u.b) : u.a); }
  std::string Finish() { return std::move(out_); }

 private:
  std::string out_;
};

template <class Reader, class Writer>
std::string Recode(std::string_view text) {
  Reader reader(text);
  Writer writer;
  Unit u;
  while (reader.Next(u)) writer.Put(u);
  // Finish also closes any open mode and flushes any pending letter.
  return writer.Finish();
}

}  // namespace

std::string SjisToJis(std::string_view text) { return Recode<SjisReader, JisWriter>(text); }
std::string SjisToEuc(std::string_view text) { return Recode<SjisReader, EucWriter>(text); }
std::string EucToJis(std::string_view text) { return Recode<EucReader, JisWriter>(text); }
std::string EucToSjis(std::string_view text) { return Recode<EucReader, SjisWriter>(text); }
std::string JisToSjis(std::string_view text) { return Recode<JisReader, SjisWriter>(text); }
std::string JisToEuc(std::string_view text) { return Recode<JisReader, EucWriter>(text); }

std::string ConvertJapaneseCode(std::string_view text, int target) {
  int source = DetectJapaneseCode(text);
  bool jis = source == kCodeJis || source == kCodeJisOld;
  // Unknown, binary and ambiguous sources are copied unchanged, as is a source already in the
  // target code. Both JIS variants count as JIS here.
  if (source == kCodeUnknown || source == kCodeBinary || source == kCodeEucOrSjis || source == target ||
      (jis && target == kCodeJis))
    return std::string(text);
  switch (target) {
    case kCodeJis: return source == kCodeEuc ? EucToJis(text) : SjisToJis(text);
    case kCodeEuc: return jis ? JisToEuc(text) : SjisToEuc(text);
    case kCodeSjis: return jis ? JisToSjis(text) : EucToSjis(text);
    default: return std::string(text);
  }
}

// ------------------------------------------------------------------ Base64

namespace {
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(unsigned char c) {
  if (In(c, 'A', 'Z')) return c - 'A';
  if (In(c, 'a', 'z')) return c - 'a' + 26;
  if (In(c, '0', '9')) return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

// Each three-byte group gives four characters, and a short group ends with '='. For example, "M"
// (0x4D) gives sextets 19 and 16, which is "TQ==".
std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t v = Byte(bytes, i) << 16;
    if (n > 1) v |= Byte(bytes, i + 1) << 8;
    if (n > 2) v |= Byte(bytes, i + 2);
    // k <= n writes n + 1 characters for n bytes, and '=' fills the rest.
    for (std::size_t k = 0; k < 4; ++k) out.push_back(k <= n ? kBase64[(v >> (18 - 6 * k)) & 0x3F] : '=');
  }
  return out;
}

std::string Base64Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3 + 2);
  std::uint32_t acc = 0;
  int sextets = 0;
  // A group of two or three sextets holds one or two whole bytes.
  auto flush = [&] {
    // Two sextets hold 12 bits, and the top 8 are the byte. "TQ" gives acc 0x4D0, and 0x4D0 >> 4
    // is 0x4D. The char casts keep only the low 8 bits.
    if (sextets == 2) out.push_back(static_cast<char>(acc >> 4));
    if (sextets == 3) {
      out.push_back(static_cast<char>(acc >> 10));
      out.push_back(static_cast<char>(acc >> 2));
    }
    acc = 0;
    sextets = 0;
  };
  for (unsigned char c : text) {
    // '=' closes any partial group, so padding may appear anywhere.
    if (c == '=') {
      flush();
      continue;
    }
    int v = Base64Value(c);
    // Characters outside the alphabet, such as line breaks, are skipped.
    if (v < 0) continue;
    acc = acc << 6 | static_cast<std::uint32_t>(v);
    if (++sextets == 4) {
      out.push_back(static_cast<char>(acc >> 16));
      out.push_back(static_cast<char>(acc >> 8));
      out.push_back(static_cast<char>(acc));
      acc = 0;
      sextets = 0;
    }
  }
  flush();
  return out;
}

// ------------------------------------------------------------ mail headers

namespace {
constexpr std::string_view kMimePrefix = "=?ISO-2022-JP?B?";

// Compares with ASCII letters upper-cased, so any case of the prefix is found.
std::size_t FindPrefixNoCase(std::string_view text, std::size_t from) {
  auto upper = [](char c) { return In(static_cast<u8>(c), 'a', 'z') ? static_cast<char>(c - 0x20) : c; };
  for (std::size_t i = from; i + kMimePrefix.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < kMimePrefix.size() && upper(text[i + k]) == kMimePrefix[k]) ++k;
    if (k == kMimePrefix.size()) return i;
  }
  return std::string_view::npos;
}
}  // namespace

std::string EncodeMimeHeader(std::string_view sjis) {
  std::string out;
  std::size_t i = 0;
  auto doubleAt = [&](std::size_t k) { return IsLead(Byte(sjis, k)) && k + 1 < sjis.size(); };
  while (i < sjis.size()) {
    if (!doubleAt(i)) {
      out.push_back(sjis[i++]);
      continue;
    }
    std::size_t end = i;
    while (end < sjis.size() && doubleAt(end)) end += 2;
    out += kMimePrefix;
    out += Base64Encode(SjisToJis(sjis.substr(i, end - i)));
    out += "?=";
    i = end;
  }
  return out;
}

std::string DecodeMimeHeader(std::string_view header) {
  std::string out;
  std::size_t pos = 0;
  for (std::size_t at; (at = FindPrefixNoCase(header, pos)) != std::string_view::npos;) {
    std::size_t from = at + kMimePrefix.size();
    std::size_t end = header.find("?=", from);
    // A word without "?=" is decoded to the end of the header.
    if (end == std::string_view::npos) end = header.size();
    out += header.substr(pos, at - pos);
    out += Base64Decode(header.substr(from, end - from));
    // The decoded bytes stay in JIS, and ESC ( J is added after each word so the following text
    // reads as single bytes.
    out += "\x1B(J";
    pos = std::min(end + 2, header.size());
  }
  out += header.substr(pos);
  return out;
}

std::string CutAtNonText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned c = Byte(text, i);
    // Stops at the first byte that is neither part of a double-byte character nor tab, line break
    // or printable ASCII. A lone lead byte at the end is dropped.
    if (IsLead(c) && i + 1 < text.size()) {
      i += 2;
    } else if (c == '\t' || c == '\n' || c == '\r' || In(c, 0x20, 0x7E)) {
      ++i;
    } else {
      break;
    }
  }
  return std::string(text.substr(0, i));
}

// --------------------------------------------------------- character tests

namespace {
// The first character, half-width where it has a half-width form.
unsigned FirstHalfByte(std::string_view text) {
  if (text.empty()) return 0;
  std::size_t n = CharLen(text.data(), text.data() + text.size());
  // A voiced kana's half form is two bytes, and only the letter byte is returned. Empty text gives
  // 0.
  return Byte(WidthToHalf(text.substr(0, n)), 0);
}

// Text shorter than two bytes gives 0; the first byte is not checked as a lead byte.
unsigned FirstCode(std::string_view text) { return text.size() >= 2 ? CodeAt(text, 0) : 0; }
}  // namespace

bool FirstIsUpper(std::string_view text) { return In(static_cast<int>(FirstHalfByte(text)), 'A', 'Z'); }
bool FirstIsDigit(std::string_view text) { return In(static_cast<int>(FirstHalfByte(text)), '0', '9'); }

bool IsNumeral(std::string_view text) {
  // Needs an ASCII digit first; after it, digits, signs, '.' and 'E' may appear in any order.
  if (text.empty() || !In(text[0], '0', '9')) return false;
  for (char c : text.substr(1))
    if (!In(c, '0', '9') && c != '+' && c != '-' && c != '.' && c != 'E' && c != 'e') return false;
  return true;
}

bool FirstIsFullWidth(std::string_view text) { return !text.empty() && IsLead(Byte(text, 0)); }
bool FirstIsHiragana(std::string_view text) { return In(static_cast<int>(FirstCode(text)), 0x82A0, 0x833E); }
bool FirstIsKatakana(std::string_view text) { return In(static_cast<int>(FirstCode(text)), 0x8340, 0x839D); }

}  // namespace kiru
