// The commands of the Japanese conversions: width, kana and case, okurigana
// removal, code conversion, Base64, character tests, 文字 and キーコード.
#include "japanese.h"
#include "text/text_helpers.h"

namespace kiru {

namespace {

// それ's value replaced, its kind left as it was.
void SetSoreValue(TKiruBase& k, std::string s) {
  // Also copies the unchanged tag into lastTag, so it stays in step with the kind that それ keeps.
  k.sore->Set(std::move(s), k.sore->tag);
  k.lastTag = k.sore->tag;
}

// The result keeps それ's kind. AsText below stores its result as text instead.
template <std::string (*Convert)(std::string_view)>
void ValueOnly(TKiruBase& k, THashNode*) {
  SetSoreValue(k, Convert(k.PopEvaluated().s));
}

template <std::string (*Convert)(std::string_view)>
void AsText(TKiruBase& k, THashNode*) {
  k.SetSoreText(Convert(k.PopEvaluated().s));
}

template <bool (*Test)(std::string_view)>
void AsFlag(TKiruBase& k, THashNode*) {
  k.SetSoreNumber(Test(k.PopEvaluated().s) ? 1 : 0);
}

// An empty argument converts nothing. It only stores それ's current value back as text.
template <int Target>
void ToCode(TKiruBase& k, THashNode*) {
  std::string text = k.PopEvaluated().s;
  if (text.empty())
    k.SetSoreText(k.sore->Value());
  else
    k.SetSoreText(ConvertJapaneseCode(text, Target));
}

// Codes of 256 and up give two bytes, high byte first: 33440 (0x82A0) gives 0x82 0xA0, and 65
// gives "A". Only the low 16 bits are kept. Text that reads as no integer gets the fallback -1 and
// fails like a negative code.
void CmdChr(TKiruBase& k, THashNode* command) {
  std::int64_t code = ReadIntegerText(k.PopEvaluated().s, -1);
  if (code < 0) k.ArgError(command);
  std::string out;
  if (code >= 256) out.push_back(static_cast<char>((code >> 8) & 0xFF));
  out.push_back(static_cast<char>(code & 0xFF));
  k.SetSoreText(std::move(out));
}

// Reverses CmdChr. A lead byte with a byte after it gives first * 256 + second, so 0x82 0xA0 gives
// 33440. A lead byte that is the last byte gives its own value.
void CmdAsc(TKiruBase& k, THashNode* command) {
  std::string text = k.PopEvaluated().s;
  if (text.empty()) k.ArgError(command);
  unsigned first = static_cast<unsigned char>(text[0]);
  bool dual = IsLead(static_cast<unsigned char>(first)) && text.size() >= 2;
  k.SetSoreNumber(dual ? first * 256 + static_cast<unsigned char>(text[1]) : first);
}

std::string RemoveOkurigana(std::string_view text) { return Fold(text); }

// The Japanese name and the ASCII name of the same command (文字 and CHR, キーコード and ASC) share one
// handler and one number.
const TRow kJapaneseRows[] = {
    {"半角変換"_sj, "?を"_sj, 27, ValueOnly<WidthToHalf>},
    {"全角変換"_sj, "?を"_sj, 80, ValueOnly<WidthToFull>},
    {"英数半角変換"_sj, "?を"_sj, 267, ValueOnly<AlnumToHalf>},
    {"大文字変換"_sj, "?を"_sj, 197, AsText<ToUpperCase>},
    {"小文字変換"_sj, "?を"_sj, 198, AsText<ToLowerCase>},
    {"ひらがな変換"_sj, "?を"_sj, 230, AsText<ToHiragana>},
    {"カタカナ変換"_sj, "?を"_sj, 231, AsText<ToKatakana>},
    {"送り仮名削除"_sj, "?から"_sj, 327, AsText<RemoveOkurigana>},
    {"文字コードをEUCに変換"_sj, "?の"_sj, 290, ToCode<kCodeEuc>},
    {"文字コードをJISに変換"_sj, "?の"_sj, 291, ToCode<kCodeJis>},
    {"文字コードをSJISに変換"_sj, "?の"_sj, 292, ToCode<kCodeSjis>},
    {"BASE64エンコード"_sj, "?を"_sj, 378, AsText<Base64Encode>},
    {"BASE64デコード"_sj, "?を"_sj, 379, AsText<Base64Decode>},
    {"大文字か"_sj, "?が"_sj, 284, AsFlag<FirstIsUpper>},
    {"数字か"_sj, "?が"_sj, 285, AsFlag<FirstIsDigit>},
    {"数列か"_sj, "?が"_sj, 413, AsFlag<IsNumeral>},
    {"全角か"_sj, "?が"_sj, 286, AsFlag<FirstIsFullWidth>},
    {"ひらがなか"_sj, "?が"_sj, 287, AsFlag<FirstIsHiragana>},
    {"カタカナか"_sj, "?が"_sj, 288, AsFlag<FirstIsKatakana>},
    {"文字"_sj, "?の"_sj, 76, CmdChr},
    {"CHR", "?", 76, CmdChr},
    {"キーコード"_sj, "?の"_sj, 75, CmdAsc},
    {"ASC", "?", 75, CmdAsc},
};

}  // namespace

std::span<const TRow> JapaneseLibrary() { return kJapaneseRows; }

}  // namespace kiru
