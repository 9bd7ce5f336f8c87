// Japanese character and code conversions on Shift_JIS (code page 932)
// texts: width, kana and case mappings from the tables of japanese.cpp,
// okurigana removal, detection of and conversion between Shift_JIS, EUC-JP
// and JIS (ISO-2022-JP), Base64, the MIME header encoding of mail, and the
// character tests. Nothing here depends on the machine's locale.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/kiru_base.h"

namespace kiru {

// ---- width, kana and case
std::string WidthToHalf(std::string_view text);
std::string WidthToFull(std::string_view text);
// Only the full-width digits, Latin letters, the ASCII signs among
// ！”＃＄％＆’（）＝－￥［］｛｝＿／＞＜，．＠‘ and the full-width space become ASCII.
std::string AlnumToHalf(std::string_view text);
std::string ToHiragana(std::string_view text);
std::string ToKatakana(std::string_view text);
std::string ToUpperCase(std::string_view text);
std::string ToLowerCase(std::string_view text);

// ---- code detection and conversion
enum JapaneseCode {
  kCodeUnknown = 0,
  kCodeBinary = 1,
  kCodeJis = 2,     // ESC $ B
  kCodeJisOld = 3,  // ESC $ @
  kCodeEuc = 4,
  kCodeSjis = 5,
  kCodeEucOrSjis = 6,
};

int DetectJapaneseCode(std::string_view text);
// Converts to kCodeJis, kCodeEuc or kCodeSjis from the detected code; text
// whose code is undecided, binary or already the target stays as it is.
std::string ConvertJapaneseCode(std::string_view text, int target);

// The single steps, without detection. Output to JIS or EUC-JP is always
// valid: a character without a JIS code (user-defined area, bytes that are
// no character) becomes 〓, and the IBM extension takes its NEC-selected
// form. JIS output switches with ESC $ B and back with ESC ( J.
std::string SjisToJis(std::string_view text);
std::string SjisToEuc(std::string_view text);
std::string EucToJis(std::string_view text);
std::string EucToSjis(std::string_view text);
std::string JisToSjis(std::string_view text);
std::string JisToEuc(std::string_view text);

// ---- Base64 (RFC 2045 alphabet, "=" padding, no line breaks)
std::string Base64Encode(std::string_view bytes);
// Skips CR, LF and every character outside the alphabet; "=" ends a group,
// and a short last group gives the whole bytes it holds.
std::string Base64Decode(std::string_view text);

// ---- mail headers
// Each run of double-byte characters becomes "=?ISO-2022-JP?B?...?=".
std::string EncodeMimeHeader(std::string_view sjis);
// Each "=?ISO-2022-JP?B?...?=" (any letter case) becomes its JIS bytes
// followed by ESC ( J; the result is JIS text.
std::string DecodeMimeHeader(std::string_view header);
// The text up to its first byte that is no text (double-byte characters,
// tab, CR, LF and 0x20-0x7E are text).
std::string CutAtNonText(std::string_view text);

// ---- character tests on the first character
bool FirstIsUpper(std::string_view text);
bool FirstIsDigit(std::string_view text);
bool IsNumeral(std::string_view text);
bool FirstIsFullWidth(std::string_view text);
bool FirstIsHiragana(std::string_view text);
bool FirstIsKatakana(std::string_view text);

std::span<const TRow> JapaneseLibrary();

}  // namespace kiru
